// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

// Which files travel with a renamed file: those of its folder named by its
// stem (or by its whole name) and one of these extensions. By kind, a trace
// takes its base calls and reports, a photo its RAW or JPEG twin and its
// sidecar, a song its lyrics and cue sheet; a list given by the user applies
// to every file alike.
class CompanionRules {
public:
    // Off: no file travels with another.
    CompanionRules() = default;
    static CompanionRules byKind();
    // "seq,pdf" or ".seq, .PDF": those for every file. Nothing for a list
    // with an empty or a malformed entry.
    static std::optional<CompanionRules> named(std::string_view list);

    bool on() const { return on_; }
    // The extensions (lower case, with their dot) that travel with a file of
    // this extension; empty when none do.
    const std::vector<std::string>& companionsOf(std::string_view extension) const;
    // Every extension any file may take along.
    const std::vector<std::string>& all() const { return all_; }

private:
    struct Kind {
        std::vector<std::string> files;      // extensions of the files that take them
        std::vector<std::string> companions; // what they take
    };
    bool on_ = false;
    bool byKind_ = false;
    std::vector<Kind> kinds_;
    std::vector<std::string> all_;
};

// ".ab1", ".fsa", ".hid", ...: a trace whose base calls travel with it, in any
// letter case.
bool isBaseCalledTraceExtension(std::string_view extension);

// ASCII letters lower-cased: how an extension is compared.
std::string lowerAscii(std::string_view text);

} // namespace quorbel
