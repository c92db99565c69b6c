#include "gui/shell/lost_attributes_text.h"

namespace lq::gui {

QString lost_attributes_text(const LostAttributes& lost) {
  // The core's messages speak Chinese in the window.
  return QString::fromStdString(lost_attributes_words(lost));
}

}  // namespace lq::gui
