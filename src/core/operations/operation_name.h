// An operation in words, for lists of runs: its number, its caption, the choice it made and
// its key values, "[21] 简体转换为繁体，词组 (台湾正体)" or "[4] 替换 旧 → 新" (UTF-8).
#pragma once

#include <string>

#include "core/operations/catalogue.h"
#include "core/operations/param.h"

namespace lq {

std::string operation_name(const PanelClass& panel, const ParamValues& values);

// A control as the user knows it, for messages: the caption beside its box with what it
// belongs to, "替换为" for Edit_th2, "查找" for Edit_find1, "作用范围 [5]" for a scope box;
// the name itself for a control no panel declares (UTF-8).
std::string param_label(std::string_view name);

}  // namespace lq
