#include "core/textsvc/messages.h"

#include <langinfo.h>
#include <libintl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/textsvc/file_services.h"
#include "core/textsvc/install_layout.h"

// glibc's count of catalogue changes: raised, it makes gettext look again after LANGUAGE
// changed.
extern "C" int _nl_msg_cat_cntr;

namespace lq {
namespace {

bool is_c_locale(const char* name) {
  return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

std::string exe_dir() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0) return {};
  const std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1);
}

std::atomic<bool> g_bound{false};  // bind_catalogue has run

// Catalogues come as UTF-8, whatever the locale's character set; the system's own texts
// (strerror) follow LC_CTYPE, which must therefore be UTF-8 too, as the program's output is.
void bind_catalogue() {
  const std::string dir = catalogue_dir(exe_dir());
  if (!dir.empty()) bindtextdomain(kTextDomain, dir.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0 && !std::setlocale(LC_CTYPE, "C.UTF-8"))
    std::setlocale(LC_CTYPE, "");
  ++_nl_msg_cat_cntr;
  g_bound = true;
}

// The locale the environment names for messages, as setlocale reads it.
const char* messages_locale_name() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return nullptr;
}

}  // namespace

void use_locale_language() {
  if (!std::setlocale(LC_MESSAGES, "")) {
    // The locale is not installed here, so gettext would speak English whatever it names.
    // Its language is still the user's choice: gettext takes it from LANGUAGE under any
    // locale but "C".
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    const char* language = std::getenv("LANGUAGE");
    const char* name = messages_locale_name();
    if ((!language || !*language) && !is_c_locale(name)) ::setenv("LANGUAGE", name, 1);
  }
  bind_catalogue();
  // The system's texts (strerror) must speak the same language as ours, not the first of
  // LANGUAGE the C library happens to know: Chinese when gettext found our catalogue (its
  // header is the translation of ""), else English.
  if (*dgettext(kTextDomain, ""))
    use_chinese_language();
  else
    std::setlocale(LC_MESSAGES, "C");
}

void use_chinese_language() {
  // Every window asks; once is enough, and runs of earlier windows may be reading messages.
  const char* language = std::getenv("LANGUAGE");
  if (g_bound && language && std::strcmp(language, "zh_CN") == 0 &&
      !is_c_locale(std::setlocale(LC_MESSAGES, nullptr)))
    return;
  ::setenv("LANGUAGE", "zh_CN", 1);
  // gettext reads LANGUAGE only when the messages' locale is not "C".
  if (is_c_locale(std::setlocale(LC_MESSAGES, nullptr))) std::setlocale(LC_MESSAGES, "C.UTF-8");
  bind_catalogue();
}

const char* tr(const char* msgid) {
  return dgettext(kTextDomain, msgid);
}

const char* trc(const char* context, const char* msgid) {
  // gettext's convention for a message with a context: the context, EOT, the message.
  const std::string key = std::string(context) + '\004' + msgid;
  const char* text = dgettext(kTextDomain, key.c_str());
  return text == key.c_str() ? msgid : text;
}

const char* trn(const char* singular, const char* plural, unsigned long n) {
  return dngettext(kTextDomain, singular, plural, n);
}

std::string format_message(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

std::string system_reason(int err) {
  char buf[256];
  return strerror_r(err, buf, sizeof buf);
}

std::string catalogue_dir(const std::string& exe_dir) {
  const std::string name = std::string("/zh_CN/LC_MESSAGES/") + kTextDomain + ".mo";
  const std::string data = installed_data_dir(exe_dir);
  if (!data.empty()) {
    // PREFIX/share/lexoquill/ → PREFIX/share/locale
    const std::string dir = data.substr(0, data.size() - std::string_view("lexoquill/").size());
    return dir + "locale";
  }
  std::string dir = exe_dir;
  for (int up = 0; up <= 2 && !dir.empty(); ++up) {
    if (file_exists(dir + "locale" + name)) return dir + "locale";
    dir.pop_back();
    dir.erase(dir.rfind('/') + 1);
  }
  return {};
}

}  // namespace lq
