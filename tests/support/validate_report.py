#!/usr/bin/env python3
"""Validates JSON documents against a JSON Schema (draft 2020-12).

    validate_report.py SCHEMA DOCUMENT...

Each document must be UTF-8 and strict JSON (no control characters left
unescaped in strings). Prints one line per error; exit status 0 when all
are valid, 1 when one is not, 2 when python3-jsonschema is missing.
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed")
    sys.exit(2)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    status = 0
    for path in sys.argv[2:]:
        try:
            with open(path, encoding="utf-8", errors="strict") as f:
                document = json.load(f)
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            print("%s: not JSON: %s" % (path, error))
            status = 1
            continue
        for error in validator.iter_errors(document):
            print("%s: %s: %s" % (path, error.json_path, error.message))
            status = 1
    sys.exit(status)


if __name__ == "__main__":
    main()
