/*
 * Converts between the stored settings forms and Qt: font specs with GBK family names and checked
 * sizes, colours stored as a 32-bit number, and help keywords read from widgets. A colour number
 * holds red, green and blue in its low three bytes; when its top byte is all ones, it instead
 * holds a system colour index, which is looked up in the application palette at each call.
 */
#include "gui/settings/settings_bridge.h"

#include <QApplication>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

#include "core/operations/panel_class_names.h"
#include "gui/panels/operation_panel.h"
#include "gui/shell/text_bridge.h"

namespace lq::gui {

void install_cjk_font_fallbacks() {
  const QString song = QStringLiteral("宋体");
  // Returns early when the name already has substitutes, so a second call leaves the existing list
  // alone.
  if (!QFont::substitutes(song).isEmpty()) return;
  QFont::insertSubstitutions(song, {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC",
                                    "Source Han Sans SC", "AR PL UMing CN", "Droid Sans Fallback"});
}

QFont font_from_spec(const FontSpec& spec, int default_size) {
  QFont f(from_gbk(spec.name));
  // Sizes outside 1 to 200 take the default: a stored 0 with a default of 9 gives a 9-point font.
  f.setPointSize(spec.size >= 1 && spec.size <= 200 ? spec.size : default_size);
  return f;
}

FontSpec spec_from_font(const QFont& font, const FontSpec& previous) {
  FontSpec s = previous;
  s.name = to_gbk(font.family());
  // A font sized in pixels reports a point size of -1, so the previous size is kept.
  if (font.pointSize() > 0) s.size = font.pointSize();
  return s;
}

namespace {

// System colour numbers of the original platform and the palette roles closest to them.
QColor system_color(int index) {
  const QPalette pal = QApplication::palette();
  switch (index) {
    case 5:  // window background
      return pal.color(QPalette::Base);
    case 8:   // window text
    case 18:  // button text
      return pal.color(QPalette::Text);
    case 13:
      return pal.color(QPalette::Highlight);
    case 14:
      return pal.color(QPalette::HighlightedText);
    case 16:  // button shadow
      return pal.color(QPalette::Mid);
    case 20:  // 3D highlight
    case 22:  // 3D light
      return pal.color(QPalette::Light);
    case 24:  // tooltip background
      return pal.color(QPalette::ToolTipBase);
    default:  // 15, button face, and everything else
      return pal.color(QPalette::Button);
  }
}

}  // namespace

QColor color_from_stored(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  // Example: 0xFF00000F has its top byte all ones and gives system colour 15, the button face;
  // 0x0000FF gives red 255, green 0 and blue 0.
  if ((v & 0xFF000000U) == 0xFF000000U) return system_color(static_cast<int>(v & 0xFF));
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

std::int32_t stored_from_color(const QColor& color) {
  // The top byte is always zero, so a colour stored this way never reads back as a system colour.
  const QColor c = color.toRgb();
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(c.red()) |
                                   (static_cast<std::uint32_t>(c.green()) << 8) |
                                   (static_cast<std::uint32_t>(c.blue()) << 16));
}

void set_help_keyword(QWidget* w, const char* keyword) {
  w->setProperty(kHelpKeywordProperty, QString::fromUtf8(keyword));
}

QString help_keyword(const QWidget* w) {
  if (!w) return {};
  const QString own = w->property(kHelpKeywordProperty).toString();
  // A keyword set on the widget itself wins over the rules below.
  if (!own.isEmpty()) return own;
  // The find operation's query field and its caption button.
  if (w->objectName() == "Edit_find1") return QStringLiteral("find1");
  if (qobject_cast<const QRadioButton*>(w)) {
    // Only the nearest operation panel above a radio button decides: the find panel gives "find1",
    // and any other panel gives nothing.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* panel = qobject_cast<const OperationPanel*>(p))
        return panel->class_name() == panel_class::kFind ? QStringLiteral("find1") : QString();
  }
  return {};
}

}  // namespace lq::gui
