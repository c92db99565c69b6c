#include "gui/panels/panel_factory.h"

#include <functional>
#include <map>
#include <string>

#include "core/textsvc/str_helpers.h"
#include "gui/panels/choice_panels.h"
#include "gui/panels/find_panel.h"
#include "gui/panels/md5_panel.h"
#include "gui/panels/replace_panel.h"
#include "gui/panels/template_panel.h"

namespace lq::gui {
namespace {

template <typename T>
OperationPanel* make(const PanelClass& cls, Operation* op, QWidget* parent) {
  return new T(cls, op, parent);
}

using Maker = OperationPanel* (*)(const PanelClass&, Operation*, QWidget*);

const std::map<std::string, Maker>& makers() {
  static const std::map<std::string, Maker> m = {
      {"TControlForm_th", &make<ReplacePanel>},     {"TControlForm_find", &make<FindPanel>},
      {"TControlForm_md5", &make<Md5Panel>},        {"TControlForm_mod_out", &make<TemplatePanel>},
      {"TControlForm_ft2gb", &make<TradSimpPanel>}, {"TControlForm_utf", &make<EncodingPanel>},
  };
  return m;
}

}  // namespace

OperationPanel* create_operation_panel(const PanelClass& cls, Operation* op, QWidget* parent) {
  OperationPanel* form = nullptr;
  for (const auto& [name, maker] : makers())
    if (same_text(name, cls.class_name)) form = maker(cls, op, parent);
  if (!form) form = new OperationPanel(cls, op, parent);
  form->build();
  return form;
}

}  // namespace lq::gui
