// Prints the code page that automatic detection picks, for measuring the detector on a
// corpus (tools/measure_detection.py).
//   detect_page FILE...       PATH<TAB>PAGE for each file, its whole contents
//   detect_page --lines FILE  LINE_NUMBER<TAB>PAGE for each line on its own (split at LF,
//                             the line end left out), as short texts are the hard case
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "core/encoding/code_page.h"
#include "core/encoding/text_detect.h"

namespace {

bool read_file(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

const char* page_name(std::string_view bytes) {
  return lq::detect_code_page(bytes, lq::EncodingChoice::Auto).page->name();
}

}  // namespace

int main(int argc, char** argv) {
  const bool lines = argc == 3 && std::strcmp(argv[1], "--lines") == 0;
  if (argc < 2 || (std::strcmp(argv[1], "--lines") == 0 && !lines)) {
    std::fprintf(stderr, "usage: detect_page FILE...\n       detect_page --lines FILE\n");
    return 2;
  }
  int status = 0;
  std::string bytes;
  for (int a = lines ? 2 : 1; a < argc; ++a) {
    if (!read_file(argv[a], bytes)) {
      std::fprintf(stderr, "detect_page: cannot read %s\n", argv[a]);
      status = 1;
      continue;
    }
    if (!lines) {
      std::printf("%s\t%s\n", argv[a], page_name(bytes));
      continue;
    }
    std::string_view rest = bytes;
    for (size_t number = 1; !rest.empty(); ++number) {
      const size_t lf = rest.find('\n');
      std::string_view line = rest.substr(0, lf);
      if (line.ends_with('\r')) line.remove_suffix(1);
      std::printf("%zu\t%s\n", number, page_name(line));
      rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    }
  }
  return status;
}
