// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/rowwatch.h"
#include "numbering/namegenerator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quorbel {

class RenameFileSystem;

// The names the rows' folders hold, each folder listed once and kept, so that
// a rule's preview can name the first rows again and again as it is typed.
class FolderNames {
public:
    struct Folder;

    explicit FolderNames(RenameFileSystem& fileSystem);
    ~FolderNames();

    Folder& folderOf(const std::string& directory);
    bool holds(Folder& folder, const std::string& fileName);
    // The name as the folder compares it: folded where the folder ignores case.
    std::string key(const Folder& folder, std::string fileName) const;

private:
    RenameFileSystem& fileSystem_;
    std::map<std::string, std::shared_ptr<Folder>> folders_; // by directory text
};

// One naming pass of a rule whose rows may come out with the same name: the
// first keeps the plain name, the next get "_2", "_3", ... in row order, and
// names already in the folder count. Per plain name it keeps the number to
// try next, so that a thousand files of one name cost no more than one.
class NamePass {
public:
    explicit NamePass(FolderNames& folders) : folders_(folders) {}

    // The name a row of `directory` gets from base: its old name when that
    // already bears base (with or without a number), so naming a folder twice
    // changes nothing; else the first free numbered one.
    std::string nameFor(const std::string& directory, const std::string& oldName,
                        const std::string& base, const std::string& extension);

    // A name a row keeps whatever the pass gives (typed by hand): no other
    // row of the folder gets it.
    void reserve(const std::string& directory, const std::string& fileName);

private:
    std::string freeName(FolderNames::Folder& folder, const std::string& base,
                         const std::string& extension);
    void give(FolderNames::Folder& folder, const std::string& fileName);

    FolderNames& folders_;
    std::map<const FolderNames::Folder*, std::unordered_set<std::string>> given_;
    // "/" can be part of neither the name nor the extension, so it separates them.
    std::map<std::pair<const FolderNames::Folder*, std::string>, int> next_;
};

// name is base itself, or base, "_" and a number from 2 on, as a pass writes them.
bool bearsName(std::string_view name, std::string_view base);

class RenameList;

// The rows a rule named, and how many file rows it could not name.
struct NamedRows {
    std::vector<NumberedName> names; // in row order
    int unnamed = 0;
};

// One naming pass over the file rows 1 to lastRow (clamped to the list), as
// the date and template rules make it: base gives a row's name before any
// number, or nothing when its file lacks what the rule needs (counted in
// unnamed); rows naming no file are passed over. The pass ends early where
// watch asks it to stop.
NamedRows nameFileRows(const RenameList& list, FolderNames& folders, int lastRow,
                       const std::function<std::optional<std::string>(int row)>& base,
                       const RowWatch& watch = {});

} // namespace quorbel
