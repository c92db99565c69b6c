// Processing one entry of a run short of putting it in place: read the file in its code
// page along the way its ReadPlan names, run the operations (and the scope), and prepare
// the write-back. One processor serves the one-job run or one lane of a parallel run,
// entry after entry; what it learns of an entry goes into a fresh EntryWork.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/batch/candidate_lines.h"
#include "core/batch/file_stream.h"
#include "core/batch/prepared_entry.h"
#include "core/batch/read_plan.h"
#include "core/encoding/text_detect.h"
#include "core/operations/operation_chain.h"
#include "core/run/run_context.h"
#include "core/run/run_host.h"
#include "core/scope/scope_settings.h"
#include "core/textsvc/file_services.h"
#include "core/textsvc/text_layout.h"

namespace lq {

bool is_clipboard(const std::string& entry);

struct ProcessOptions {
  bool case_sensitive = false;  // "区分大小写"
  bool dry_run = false;
  bool hash = false;         // the journal needs the digests of what is replaced and written
  bool keep_output = false;  // the caller wants the new content
  EncodingChoice encoding = EncodingChoice::Auto;
  EolPolicy eol = EolPolicy::Keep;
  bool binary = false;  // process files that hold NUL bytes
};

// What an entry names: a regular file, the clipboard, or nothing that can be read.
enum class EntrySource { File, Clipboard, Nothing };

// What the run knows of one entry while it is processed; made fresh for every entry.
struct EntryWork {
  explicit EntryWork(const std::string& name) : entry(name) {}
  const std::string& entry;
  EntrySource source = EntrySource::Nothing;
  std::optional<FileStamp> read_as;  // the file as it was read
  ReadPlan plan;                     // the way its text went
  std::optional<SkipReason> skipped;
  TextLayout layout;
  const CodePage* file_page = nullptr;      // the code page the file was read in
  const CodePage* unreadable_in = nullptr;  // no page reads the file whole: the one it was read in
  Prepared streamed;                        // Stream: the write-back made as it was converted
  std::optional<std::string> edited;        // EditText: the new text, unless no line changed
};

class EntryProcessor {
 public:
  EntryProcessor(const OperationChain& chain, ScopeSettings& scope, RunContext& context,
                 RunHost& host, const ProcessOptions& options)
      : chain_(chain), scope_(scope), context_(context), host_(host), opt_(options) {}

  // Reads the entry from `file` (closed when the entry names no regular file) and runs the
  // operations over it, into `work`. Throws RunError; `work` then tells as much as was
  // learnt (read_as).
  void process(InputFile& file, EntryWork& work);
  // The write-back of a processed entry, up to the moment the file is put in place.
  Prepared prepare(EntryWork& work);
  // The clipboard half of the write-back; answers whether its text changed, and then
  // keeps the new text in `kept` when asked to.
  bool put_on_clipboard(const EntryWork& work, std::string& kept, std::string& kept_before);

 private:
  void use_page(const std::string& entry, const CodePage& page);
  std::optional<std::string_view> read_text(InputFile& file, EntryWork& work);
  std::string_view read_rest(InputFile& file, std::string_view head);
  void stream(InputFile& file, size_t bom_len, EntryWork& work);
  void load_no_file(EntryWork& work);
  void split_lines(std::string_view body, EntryWork& work);
  void run_lines(EntryWork& work);
  void read_candidates(std::string_view body, EntryWork& work);
  void edit_text(std::string_view body, EntryWork& work);
  void document_steps_only(EntryWork& work);
  std::optional<std::string> new_bytes(EntryWork& work);
  void let_go();

  const OperationChain& chain_;
  ScopeSettings& scope_;
  RunContext& context_;
  RunHost& host_;
  const ProcessOptions opt_;
  // Buffers kept from entry to entry: the working document, the file's bytes as read
  // (what the new content is compared with), its text when its page holds it in another
  // form (UTF-16, held as UTF-8), the pieces of a streamed file, the lines a find reads.
  LineList doc_;
  std::string original_;
  std::string held_;
  PieceReader pieces_;
  CandidateLineReader candidates_;
};

}  // namespace lq
