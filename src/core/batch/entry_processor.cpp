#include "core/batch/entry_processor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/batch/content_hash.h"
#include "core/encoding/code_page.h"
#include "core/encoding/file_text.h"
#include "core/operations/operation_name.h"
#include "core/run_error.h"
#include "core/scope/scopes.h"
#include "core/textsvc/line_text.h"
#include "core/textsvc/messages.h"
#include "core/textsvc/str_helpers.h"

namespace lq {
namespace {

// Clipboard text as lines: breaks at CR LF, CR or LF; a final break adds no empty line.
LineList split_text(std::string_view t) {
  LineList lines;
  size_t start = 0;
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k] != '\r' && t[k] != '\n') continue;
    lines.emplace_back(t.substr(start, k - start));
    if (t[k] == '\r' && k + 1 < t.size() && t[k + 1] == '\n') ++k;
    start = k + 1;
  }
  if (start < t.size()) lines.emplace_back(t.substr(start));
  return lines;
}

// The run's message when a parameter cannot be written in a file's code page.
RunError unencodable_error(const std::string& entry, const CodePage& page,
                           const ParamEncodeError& e) {
  std::string chars;
  const std::u16string wide = utf8_code_page().to_utf16(e.missing);
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size())
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%sU+%04X", chars.empty() ? "" : " ", static_cast<unsigned>(c));
    chars += buf;
  }
  return RunError(format_message(tr("The code page of file \"%s\", %s, cannot hold the "
                                    "characters of the parameter “%s” (%s); processing stopped."),
                                 shown_name(entry).c_str(), page.name(),
                                 param_label(e.name).c_str(), chars.c_str()));
}

// A NUL byte near the start marks a file that is not text (unless it is UTF-16's).
bool looks_binary(std::string_view bytes) {
  return std::memchr(bytes.data(), 0, std::min<size_t>(bytes.size(), 8192)) != nullptr;
}

}  // namespace

bool is_clipboard(const std::string& entry) {
  return entry == kClipboardEntry;
}

// The code page of the entry's text: the scope and every operation read their parameters
// in it from now on.
void EntryProcessor::use_page(const std::string& entry, const CodePage& page) {
  context_.page = &page;
  try {
    scope_.use_page(&page);
    for (RunStep* op : chain_.members()) op->set_text_page(&page);
  } catch (const ParamEncodeError& e) {
    throw unencodable_error(entry, page, e);
  }
}

void EntryProcessor::process(InputFile& file, EntryWork& work) {
  context_.not_applicable = false;
  context_.unconverted_chars = 0;
  original_.clear();
  held_.clear();
  if (!file.is_regular()) {
    load_no_file(work);
    return run_lines(work);
  }
  work.source = EntrySource::File;
  work.read_as = stamp_of(file.status());
  const std::optional<std::string_view> body = read_text(file, work);
  if (!body) return;  // skipped, or converted as it was read
  switch (work.plan.path) {
    case ReadPath::Stream:
      return;
    case ReadPath::CandidateLines:
      return read_candidates(*body, work);
    case ReadPath::EditText:
      return edit_text(*body, work);
    case ReadPath::Lines:
      split_lines(*body, work);
      return run_lines(work);
  }
}

// Reads the file, finds its code page and chooses its ReadPlan; answers the text after
// the byte-order mark, or nothing when the file is skipped or was streamed. A file that
// may be streamed is looked at by its head first (the whole of a small file): its code
// page is known from the head when the head settles it.
std::optional<std::string_view> EntryProcessor::read_text(InputFile& file, EntryWork& work) {
  const bool streams = may_stream(chain_, opt_.eol);
  std::string_view bytes = streams ? pieces_.read_head(file) : read_rest(file, {});
  bool whole = !streams;  // the file's bytes are all in original_
  if (streams && !pieces_.at_end() && !detection_settled_by(bytes)) {
    bytes = read_rest(file, bytes);
    whole = true;
  }
  const DetectedText detected = detect_code_page(bytes, opt_.encoding);
  const bool wide = transcodes_file(*detected.page);
  if (!wide && !opt_.binary && looks_binary(bytes)) {
    work.skipped = SkipReason::Binary;
    return std::nullopt;
  }
  // UTF-16 is converted from the text it is held as, never streamed.
  if (wide && !whole) {
    bytes = read_rest(file, bytes);
    whole = true;
  }
  if (wide && !decode_file_text(*detected.page, original_, held_)) {
    work.skipped = SkipReason::OddUtf16;
    return std::nullopt;
  }
  work.file_page = detected.page;
  if (!detected.readable) work.unreadable_in = detected.page;
  work.layout.bom = detected.bom_len > 0;
  use_page(work.entry, *detected.page);
  work.plan = choose_read_plan(chain_, scope_, opt_.eol, !whole);
  if (work.plan.path == ReadPath::Stream) {
    stream(file, detected.bom_len, work);
    return std::nullopt;
  }
  if (!whole) read_rest(file, bytes);
  // Held as UTF-8, a UTF-16 file's mark is UTF-8's.
  const std::string_view text = wide ? std::string_view(held_) : std::string_view(original_);
  return text.substr(wide && work.layout.bom ? kUtf8Bom.size() : detected.bom_len);
}

// The whole file in original_: `head`, what was read of it already, then the rest.
std::string_view EntryProcessor::read_rest(InputFile& file, std::string_view head) {
  original_.assign(head);
  file.read_to_end(original_);
  return original_;
}

void EntryProcessor::stream(InputFile& file, size_t bom_len, EntryWork& work) {
  context_.page = &work.plan.conversion->result_page();
  context_.file_name = work.entry;
  // A document converted to another code page leaves its byte-order mark behind.
  const bool bom =
      work.layout.bom && context_.page == work.file_page && context_.page->holds_utf8();
  stream_convert(work.entry, work.read_as, *work.plan.conversion, pieces_, file, bom_len, bom,
                 {opt_.dry_run, opt_.hash, opt_.keep_output}, work.streamed);
}

// The clipboard entry's text as lines, or no lines for an entry that names nothing.
void EntryProcessor::load_no_file(EntryWork& work) {
  doc_.clear();
  if (is_clipboard(work.entry)) {
    work.source = EntrySource::Clipboard;
    if (auto text = host_.clipboard_text()) doc_ = split_text(*text);
  }
  work.file_page = &code_page();
  use_page(work.entry, code_page());
}

// Over the previous entry's lines, reusing their buffers.
void EntryProcessor::split_lines(std::string_view body, EntryWork& work) {
  split_keeping_ends(body, doc_, work.layout.ends);
  // Writing every line with one line end drops a CR inside a line, as it always did;
  // keeping the line ends keeps it.
  if (opt_.eol != EolPolicy::Keep)
    for (std::string& line : doc_)
      if (line.find('\r') != std::string::npos) std::erase(line, '\r');
}

// Document steps, then the scope with the line steps.
void EntryProcessor::run_lines(EntryWork& work) {
  chain_.run_document_steps(doc_, work.entry);
  context_.file_name = work.entry;
  ScopeRun run{chain_, scope_, context_, &host_, opt_.case_sensitive};
  run_scope(doc_, run);
  if (context_.not_applicable) work.skipped = SkipReason::NotApplicable;
}

// The document steps of an entry whose text is not held as lines: they see no lines.
void EntryProcessor::document_steps_only(EntryWork& work) {
  doc_.clear();
  chain_.run_document_steps(doc_, work.entry);
  context_.file_name = work.entry;
}

void EntryProcessor::read_candidates(std::string_view body, EntryWork& work) {
  document_steps_only(work);
  candidates_.read(body, work.plan.key, chain_, context_, opt_.eol, opt_.case_sensitive);
  if (context_.not_applicable) work.skipped = SkipReason::NotApplicable;
}

// The text changed by the plan's editor in one pass, never split into lines.
void EntryProcessor::edit_text(std::string_view body, EntryWork& work) {
  document_steps_only(work);
  std::string out;
  // The mark goes first, so that the new text is never moved to make room for it.
  if (work.layout.bom && context_.page->holds_utf8()) out = kUtf8Bom;
  if (work.plan.editor->edit_text_lines(body, out)) work.edited = std::move(out);
  if (context_.not_applicable) work.skipped = SkipReason::NotApplicable;
}

Prepared EntryProcessor::prepare(EntryWork& work) {
  // A streamed file's write-back was made as it was read.
  Prepared p = work.plan.path == ReadPath::Stream ? std::move(work.streamed) : Prepared{};
  p.skipped = work.skipped;
  p.unreadable = work.unreadable_in;
  p.read_as = work.read_as;
  if (work.source != EntrySource::File || work.skipped || work.plan.path == ReadPath::Stream)
    return p;
  std::optional<std::string> bytes = new_bytes(work);
  // Nothing changed the text: the file stays exactly as it is, line ends included, and is
  // not looked at again.
  if (bytes && *bytes != original_) {
    p.write = prepare_write_back(work.entry, *bytes, opt_.dry_run, work.read_as, original_);
    if (p.write.changed()) {
      if (opt_.hash) {
        // The journal keeps the file as it was read: its digest comes from these bytes,
        // not from reading the file again.
        p.new_hash = content_hash_hex(*bytes);
        if (!opt_.dry_run) p.old_hash = content_hash_hex(original_);
      }
      if (opt_.keep_output) {
        p.bytes = std::move(*bytes);
        p.before = original_;
      }
    }
  }
  let_go();
  return p;
}

// The file's new bytes, by the way its text went; nothing when the text stays as it was.
std::optional<std::string> EntryProcessor::new_bytes(EntryWork& work) {
  std::string bytes;
  switch (work.plan.path) {
    case ReadPath::Stream:
    case ReadPath::CandidateLines:
      return std::nullopt;
    case ReadPath::EditText:
      if (!work.edited) return std::nullopt;
      bytes = std::move(*work.edited);
      break;
    case ReadPath::Lines:
      if (work.plan.only_reads) return std::nullopt;
      // The byte-order mark stays with text held as UTF-8 in the page it was read in: a
      // document converted to another page leaves it behind (UTF-16 to UTF-8 as well).
      if (context_.page != work.file_page || !context_.page->holds_utf8()) work.layout.bom = false;
      bytes = join_lines(doc_, work.layout, opt_.eol);
      break;
  }
  // Text held in another form than its file's goes back to the file's bytes.
  if (transcodes_file(*context_.page)) {
    std::string file;
    encode_file_text(*context_.page, bytes, file);
    bytes = std::move(file);
  }
  return bytes;
}

// Done with the entry's bytes: a large file's buffers are not kept for the next entry.
void EntryProcessor::let_go() {
  if (original_.capacity() > (16u << 20)) original_ = {};
  if (held_.capacity() > (16u << 20)) held_ = {};
}

bool EntryProcessor::put_on_clipboard(const EntryWork& work, std::string& kept,
                                      std::string& kept_before) {
  if (work.source != EntrySource::Clipboard) return false;
  auto before = host_.clipboard_text();
  if (!before) return false;  // the clipboard holds no text now: the result is dropped
  std::string text = lines_text(doc_);
  const bool changed = text != *before;
  if (!opt_.dry_run) host_.set_clipboard_text(text);
  if (changed && opt_.keep_output) {
    kept = std::move(text);
    kept_before = std::move(*before);
  }
  return changed;
}

}  // namespace lq
