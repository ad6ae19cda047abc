/*
 * Describes the outputs made besides the bulletin in one table, whose rows tie an option to its
 * RunOptions member and its writer. The writers share one signature so that a row can hold a
 * pointer to any of them; each picks what it needs from the OutputJob and passes it to an export
 * function. The lookups at the end reach an option's FILE through the row's member pointer, so
 * they need no case for each output.
 */
#include "app/optional_outputs.h"

#include <iterator>

#include "app/json_report.h"
#include "app/utc_offset.h"
#include "base/run_end.h"
#include "dos/dos_path.h"
#include "ports/ansi_painter.h"
#include "report/bulletin_page.h"
#include "report/bulletin_picture.h"

namespace trwk {

namespace {

void WritePicture(const OutputJob& job, std::string_view path) {
  // Only a build with a picture library lets --png through; a painter
  // missing all the same draws nothing.
  struct NoPainter : AnsiPainter {
    bool PaintPng(std::string_view, std::string*) override { return false; }
  } no_painter;
  AnsiPainter& painter = job.host.painter ? *job.host.painter : no_painter;
  ExportAnsiToPng(job.ansi, painter, job.host.files, path, job.check_break);
}

void WritePage(const OutputJob& job, std::string_view path) {
  const RunFacts& facts = job.facts;
  PageSurroundings around;
  around.log = facts.log ? facts.log->dos : std::string();
  around.period = facts.period;
  around.requests = facts.requests;
  ExportBulletinPage(job.screen, facts.reported_at.value_or(DateTime{}), around,
                     job.host.files, path, job.check_break);
}

void WriteJson(const OutputJob& job, std::string_view path) {
  // The offset is worked out for the report's own moment, so that date and offset belong together.
  // When there is no moment, the default one is harmless: JsonReport then writes a null date and
  // leaves the offset unused.
  const DateTime moment = job.facts.reported_at.value_or(DateTime{});
  if (path.empty()) {
    PrintJsonReport(job.facts, UtcOffsetMinutes(moment), job.host.output);
    return;
  }
  // The report names itself by its full DOS path, completed from the start directory, while the
  // file is written through `path` as given.
  const NamedFile itself = {FullDosPath(path, job.start_directory),
                            job.host.files.HostPath(path)};
  ExportJsonReport(job.facts, itself, UtcOffsetMinutes(moment), job.host.files,
                   path, job.check_break);
}

// The values are matched to the fields by position, and neighbouring fields of one type can be
// swapped without an error. Only the json row may go to standard output; for the others a FILE of
// "-" is an ordinary file name.
constexpr OptionalOutput kOutputs[] = {
    {"png",
     "also draw the bulletin as a PNG picture, in FILE\n"
     "or beside the bulletin, with .png added\n"
     "(TRWK.ANS.png)",
     ".png", place::kPictureFile, "the picture", "picture",
     /*needs_pictures=*/true, /*to_standard_output=*/false, &RunOptions::png,
     WritePicture},
    {"html",
     "also write the bulletin as a web page, in FILE or\n"
     "beside the bulletin, with .html added",
     ".html", place::kPageFile, "the page", "page",
     /*needs_pictures=*/false, /*to_standard_output=*/false, &RunOptions::html,
     WritePage},
    {"json",
     "also write the run's report as JSON, in FILE or\n"
     "beside the bulletin, with .json added; FILE -\n"
     "is standard output, when the screen is not there",
     ".json", place::kJsonFile, "the JSON report", "json",
     /*needs_pictures=*/false, /*to_standard_output=*/true, &RunOptions::json,
     WriteJson},
};

// A fourth row stops the build until the constant in the header is raised too.
static_assert(std::size(kOutputs) == kOptionalOutputCount);

}  // namespace

std::span<const OptionalOutput> OptionalOutputs() { return kOutputs; }

bool GoesToStandardOutput(const OptionalOutput& output,
                          const RunOptions& options) {
  const std::optional<std::string>& file = options.*output.file;
  return output.to_standard_output && file && *file == kStandardOutputFile;
}

std::string OptionalOutputPath(FileSystem& files, const OptionalOutput& output,
                               const RunOptions& options,
                               std::string_view bulletin) {
  // Has three states: no value when the option was not given, an empty string when it came without
  // a FILE, and otherwise the host path. For the bulletin TRWK.ANS, a bare --html gives
  // TRWK.ANS.html.
  const std::optional<std::string>& file = options.*output.file;
  if (!file || GoesToStandardOutput(output, options)) return {};
  if (file->empty()) {
    return std::string(bulletin) + std::string(output.suffix);
  }
  return files.DosPathOf(*file);
}

}  // namespace trwk
