/*
 * Picks the panel class for an operation. A table maps class names to constructor functions of the
 * specialised panels. create_operation_panel compares each key with the requested class name using
 * same_text, falls back to the base OperationPanel when none matches, and always calls build()
 * once the object exists, so the subclass's build_body is the one that runs.
 */
#include "gui/panels/panel_factory.h"

#include <functional>
#include <map>
#include <string>

#include "core/operations/panel_class_names.h"
#include "core/textsvc/str_helpers.h"
#include "gui/panels/choice_panels.h"
#include "gui/panels/find_panel.h"
#include "gui/panels/md5_panel.h"
#include "gui/panels/replace_panel.h"
#include "gui/panels/template_panel.h"

namespace lq::gui {
namespace {

// One plain function per panel class, so all of them fit a single function-pointer type.
template <typename T>
OperationPanel* make(const PanelClass& cls, Operation* op, QWidget* parent) {
  return new T(cls, op, parent);
}

using Maker = OperationPanel* (*)(const PanelClass&, Operation*, QWidget*);

const std::map<std::string, Maker>& makers() {
  // Built once, on the first call.
  static const std::map<std::string, Maker> m = {
      {panel_class::kReplace, &make<ReplacePanel>},
      {panel_class::kFind, &make<FindPanel>},
      {panel_class::kMd5, &make<Md5Panel>},
      {panel_class::kTemplate, &make<TemplatePanel>},
      {panel_class::kTradSimp, &make<TradSimpPanel>},
      {panel_class::kUnicode, &make<EncodingPanel>},
  };
  return m;
}

}  // namespace

OperationPanel* create_operation_panel(const PanelClass& cls, Operation* op, QWidget* parent) {
  OperationPanel* form = nullptr;
  // The loop does not stop at a match; a later matching key would construct again and replace
  // form.
  for (const auto& [name, maker] : makers())
    if (same_text(name, cls.class_name)) form = maker(cls, op, parent);
  if (!form) form = new OperationPanel(cls, op, parent);
  // Called here rather than in the constructors, so the virtual build_body reaches the subclass.
  form->build();
  return form;
}

}  // namespace lq::gui
