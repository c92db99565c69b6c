// The program's messages in one language per run. A message's id is its English text; the
// translations live in po/*.po, are compiled into catalogues at build time and are looked
// up through gettext. The command line speaks the language the user's locale names; the
// window speaks Chinese, as all its other texts do. Texts come back as UTF-8.
//
// Texts with values are printf formats, so a translation may reorder them ("%2$s").
#pragma once

#include <string>

namespace lq {

inline constexpr const char* kTextDomain = "lexoquill";

// Marks a text for the catalogue where it is only stored; tr() translates it where shown.
constexpr const char* N_(const char* text) {
  return text;
}

// Messages in the language gettext chooses from LANGUAGE, LC_ALL, LC_MESSAGES and LANG:
// Chinese for zh_*, English otherwise. A locale that is not installed still chooses the
// language of the messages. Call once at start, before any thread.
void use_locale_language();

// Messages in Chinese whatever the locale. Call once the GUI toolkit has set the locale.
void use_chinese_language();

// The translation of an English message, or the message itself.
const char* tr(const char* msgid) __attribute__((format_arg(1)));
// The same for a message whose translation depends on where it stands (a separator).
const char* trc(const char* context, const char* msgid) __attribute__((format_arg(2)));
// The form of a message for the number n.
const char* trn(const char* singular, const char* plural, unsigned long n)
    __attribute__((format_arg(1))) __attribute__((format_arg(2)));

// printf into a string; with tr() the compiler checks the arguments against the English text.
std::string format_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The system's reason for an error number, in the language of the messages.
std::string system_reason(int err);

// Where the catalogues are: PREFIX/share/locale/ of an installed program, else the nearest
// locale/ holding one beside the executable or up to two directories above it (a portable
// copy, the build tree); "" when there is none.
std::string catalogue_dir(const std::string& exe_dir);

}  // namespace lq
