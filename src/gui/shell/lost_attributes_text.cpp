#include "gui/shell/lost_attributes_text.h"

#include <QStringList>

namespace lq::gui {

QString lost_attributes_text(const LostAttributes& lost) {
  QStringList items;
  if (lost.owner) items << "所有者";
  if (lost.group) items << "所属组";
  if (lost.mode) items << "权限位";
  if (lost.unlisted) items << "扩展属性 (无法读取)";
  for (const std::string& name : lost.attributes)
    items << (name == kAclAttribute ? QString("ACL") : "扩展属性 " + QString::fromLocal8Bit(name));
  return items.join("、");
}

}  // namespace lq::gui
