// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quorbel {

struct CliOptions;
class RenameList;

// --template: names every file by the template, with --start and --step for
// {n}. Returns the status text. Throws UsageError for a template that cannot
// be used, before any file is touched.
std::string applyTemplate(RenameList& list, const CliOptions& options);

// --fields: prints every field each file of the list offers as FIELD, a tab
// and VALUE, escaped as the rows' paths are; several files each under a
// "==> FILE <==" line. Returns the exit status.
int printFields(const RenameList& list);

// --start and --step belong to --number or --template.
void refuseCounterWithoutRule(const CliOptions& options);

} // namespace quorbel
