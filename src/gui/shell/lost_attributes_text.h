// What a rewritten file could not keep, in the window's words: "所有者、ACL、扩展属性
// user.tag" (lost_attributes_words). Shown after a run, a save and an undo, so nothing is
// lost without a word.
#pragma once

#include <QString>

#include "core/textsvc/file_attributes.h"

namespace lq::gui {

QString lost_attributes_text(const LostAttributes& lost);

}  // namespace lq::gui
