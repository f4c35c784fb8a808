// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/freenames.h"

#include "platform/renamefilesystem.h"
#include "renamelist/renamelist.h"

#include <algorithm>

namespace quorbel {
namespace {

// Folds only ASCII letters. Other bytes, including every byte of a UTF-8 multibyte character, stay
// as they are.
std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Number 1 stands for the plain name: numbered("IMG", 1) is "IMG" and numbered("IMG", 3) is
// "IMG_3".
std::string numbered(const std::string& base, int number) {
    return number == 1 ? base : base + "_" + std::to_string(number);
}

} // namespace

// The names a directory holds, listed once.
struct FolderNames::Folder {
    std::string directory;
    bool listed = false;
    bool foldsCase = false;
    // Set only from a listing. Both being zero means the directory has no identity to share a
    // folder by.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::unordered_set<std::string> names; // when listed, keyed as key() says
    std::map<std::string, bool> asked;     // when not listed: name -> exists
};

FolderNames::FolderNames(RenameFileSystem& fileSystem) : fileSystem_(fileSystem) {}

FolderNames::~FolderNames() = default;

std::string FolderNames::key(const Folder& folder, std::string fileName) const {
    return folder.foldsCase ? asciiLower(std::move(fileName)) : fileName;
}

// A listed folder answers from its listing through key(). Otherwise each exact fileName is looked
// up on the file system once and the answer is kept in asked, so a repeated preview asks only
// about new names.
bool FolderNames::holds(Folder& folder, const std::string& fileName) {
    if (folder.listed)
        return folder.names.contains(key(folder, fileName));
    // The placeholder false is replaced at once when the name is new; a name asked before keeps
    // its first answer.
    const auto [at, added] = folder.asked.try_emplace(fileName, false);
    if (added)
        at->second = fileSystem_.getAttributes(folder.directory + fileName).has_value();
    return at->second;
}

// Folders are cached by the exact directory text. A repeated text returns the same Folder without
// listing again.
FolderNames::Folder& FolderNames::folderOf(const std::string& directory) {
    auto found = folders_.find(directory);
    if (found != folders_.end())
        return *found->second;
    DirectoryListing listing = fileSystem_.listDirectory(directory);
    auto folder = std::make_shared<Folder>();
    folder->directory = directory;
    folder->listed = listing.listed;
    folder->foldsCase = listing.foldsCase;
    // Two spellings of one directory ("/d/" and "/d/./") share one folder.
    if (listing.listed && (listing.device != 0 || listing.inode != 0)) {
        // The new Folder is dropped and this spelling maps to the shared one, so names given under
        // one spelling are seen under the other.
        for (const auto& [text, known] : folders_) {
            if (known->listed && known->device == listing.device && known->inode == listing.inode)
                return *folders_.emplace(directory, known).first->second;
        }
    }
    folder->device = listing.device;
    folder->inode = listing.inode;
    for (std::string& name : listing.names)
        folder->names.insert(key(*folder, std::move(name)));
    return *folders_.emplace(directory, std::move(folder)).first->second;
}

std::string NamePass::nameFor(const std::string& directory, const std::string& oldName,
                              const std::string& base, const std::string& extension) {
    FolderNames::Folder& folder = folders_.folderOf(directory);
    // bearsName compares the old name exactly, without case folding. The kept or chosen name is
    // then marked as given, so no later row of the folder gets it.
    std::string name = bearsName(oldName, base) ? oldName : freeName(folder, base, extension);
    give(folder, name + extension);
    return name;
}

std::string NamePass::freeName(FolderNames::Folder& folder, const std::string& base,
                               const std::string& extension) {
    // Keyed by folder and by base and extension. The count starts at 1 and lasts for the whole
    // pass, so each search resumes after the last number given. For example, three rows of base
    // "2024" and extension ".jpg" in an empty folder get "2024", "2024_2" and "2024_3", and no
    // candidate is tried twice.
    int& next = next_.try_emplace({&folder, base + '/' + extension}, 1).first->second;
    for (;; ++next) {
        std::string candidate = numbered(base, next);
        if (!folders_.holds(folder, candidate + extension) &&
            !given_[&folder].contains(folders_.key(folder, candidate + extension))) {
            // The loop's own increment does not run on return, so next is stepped here and the
            // following call starts after this number.
            ++next;
            return candidate;
        }
    }
}

void NamePass::reserve(const std::string& directory, const std::string& fileName) {
    give(folders_.folderOf(directory), fileName);
}

void NamePass::give(FolderNames::Folder& folder, const std::string& fileName) {
    given_[&folder].insert(folders_.key(folder, fileName));
}

// Accepts base itself, or base, "_" and a number without a leading zero that is not 1. With base
// "a", "a_2" and "a_10" pass, while "a_1", "a_02", "a_" and "a_x" fail.
bool bearsName(std::string_view name, std::string_view base) {
    if (name == base)
        return true;
    // The size check guarantees at least one byte after "_", so number[0] below exists.
    if (!name.starts_with(base) || name.size() < base.size() + 2 || name[base.size()] != '_')
        return false;
    const std::string_view number = name.substr(base.size() + 1);
    return number[0] >= '1' && number[0] <= '9' && number != "1" &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

NamedRows nameFileRows(const RenameList& list, FolderNames& folders, int lastRow,
                       const std::function<std::optional<std::string>(int row)>& base,
                       const RowWatch& watch) {
    NamedRows result;
    NamePass pass(folders);
    // A lastRow of 0 or below visits no row.
    lastRow = std::min(lastRow, list.RowCount() - 1);
    for (int row = 1; row <= lastRow; ++row) {
        // The watch is asked before each row; rows already named stay in the result.
        if (watch && !watch(row))
            break;
        const std::string& oldName = list.getCell(RenameList::OldName, row);
        const std::string& extension = list.getCell(RenameList::Extension, row);
        if (oldName.empty() && extension.empty())
            continue; // a row naming no file
        const std::optional<std::string> plain = base(row);
        if (!plain) {
            ++result.unnamed;
            continue;
        }
        std::string name =
            pass.nameFor(list.getCell(RenameList::Directory, row), oldName, *plain, extension);
        result.names.push_back({row, std::move(name)});
    }
    return result;
}

} // namespace quorbel
