/*
 * Sets the program's language and character type from the locale, then hands the arguments to the
 * command-line run.
 */
#include "cli/batch_cli.h"
#include "core/textsvc/messages.h"

int main(int argc, char** argv) {
  lq::use_locale_language();
  return lq::cli::run_cli(argc, argv);
}
