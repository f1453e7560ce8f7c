#pragma once
// The targets of result_converter, in menu order.
#include "converter/target.hpp"

#include <span>
#include <string_view>

namespace conv {

std::span<const TargetKind> target_kinds();
// nullptr when no target has that menu number or name.
const TargetKind* target_by_menu(int menu);
const TargetKind* target_by_name(std::string_view name);
// The --to names separated by '|': "restart|tecplot|...".
std::string target_names();

} // namespace conv
