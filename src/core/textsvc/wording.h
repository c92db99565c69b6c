// Which front end words a text. The command line speaks the language of the messages
// (gettext message ids); the window speaks Chinese in words of its own. Core functions that
// make a text both front ends show take it, so each keeps its wording with one logic.
#pragma once

namespace lq {

enum class Wording { Terminal, Window };

}  // namespace lq
