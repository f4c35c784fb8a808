// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/companions.h"

#include "renamelist/renamelist.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quorbel {

std::span<const Companion> CompanionSet::of(int row) const {
    const auto index = static_cast<std::size_t>(row);
    if (index + 1 >= first_.size())
        return {};
    return std::span<const Companion>(members_).subspan(first_[index],
                                                        first_[index + 1] - first_[index]);
}

const Companion* CompanionSet::blocking(int row) const {
    for (const Companion& companion : of(row))
        if (companion.problem != CompanionProblem::None)
            return &companion;
    return nullptr;
}

void CompanionSet::add(int row, std::vector<Companion>&& companions) {
    for (Companion& companion : companions)
        pending_.emplace_back(row, std::move(companion));
}

void CompanionSet::finish(int rowCount) {
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    members_.clear();
    members_.reserve(pending_.size());
    first_.assign(static_cast<std::size_t>(std::max(rowCount, 1)) + 1, 0);
    std::size_t next = 0;
    for (int row = 0; row <= rowCount; ++row) {
        first_[static_cast<std::size_t>(row)] = static_cast<std::uint32_t>(members_.size());
        while (next < pending_.size() && pending_[next].first == row)
            members_.push_back(std::move(pending_[next++].second));
    }
    pending_.clear();
    pending_.shrink_to_fit();
}

namespace {

bool endsWithFolded(std::string_view name, std::string_view lowerExtension) {
    if (name.size() <= lowerExtension.size())
        return false;
    const std::string_view tail = name.substr(name.size() - lowerExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
        if (c != lowerExtension[i])
            return false;
    }
    return true;
}

// One folder's names, each under the name it has without a companion
// extension, so a row finds its companions by its stem alone.
class FolderCompanions {
public:
    FolderCompanions(const DirectoryListing& listing, const CompanionRules& rules)
        : listing_(listing) {
        // Sized once: rehashing maps of a few hundred thousand names costs more
        // than the listing itself.
        present_.reserve(listing.names.size());
        byBase_.reserve(listing.names.size());
        for (std::uint32_t i = 0; i < listing.names.size(); ++i) {
            const std::string_view name = listing.names[i];
            present_.insert(name);
            for (std::uint32_t e = 0; e < rules.all().size(); ++e)
                if (endsWithFolded(name, rules.all()[e]))
                    byBase_.emplace(name.substr(0, name.size() - rules.all()[e].size()),
                                    Entry{i, e});
        }
    }

    struct Entry {
        std::uint32_t name;
        std::uint32_t extension;
    };
    template <typename Visit> void eachWithBase(std::string_view base, Visit&& visit) const {
        const auto [from, to] = byBase_.equal_range(base);
        for (auto it = from; it != to; ++it)
            visit(std::string_view(listing_.names[it->second.name]), it->second.extension,
                  kindOf(it->second.name));
    }
    DirectoryListing::Kind kindOf(std::uint32_t name) const {
        return name < listing_.kinds.size() ? listing_.kinds[name]
                                            : DirectoryListing::Kind::Unknown;
    }
    bool present(std::string_view name) const { return present_.count(name) != 0; }

private:
    const DirectoryListing& listing_;
    std::unordered_multimap<std::string_view, Entry> byBase_;
    std::unordered_set<std::string_view> present_;
};

struct FolderRows {
    std::vector<int> rows;
};

// What the run does with the names of one folder: the names its rows leave,
// the names they take, and which files are already spoken for.
struct FolderNames {
    std::unordered_set<std::string> rows;    // every row's file name
    std::unordered_set<std::string> leaving; // names renamed away from
    std::unordered_set<std::string> taken;   // names renamed to
    std::unordered_set<std::string> claimed; // companions given to a row
};

void noteRows(const RenameList& list, const std::vector<int>& rows, FolderNames& names) {
    // Each row leaves and takes a name, and so does each of its companions.
    names.rows.reserve(rows.size());
    names.leaving.reserve(2 * rows.size());
    names.taken.reserve(2 * rows.size());
    names.claimed.reserve(rows.size());
    for (int row : rows) {
        const std::string name =
            list.getCell(RenameList::OldName, row) + list.getCell(RenameList::Extension, row);
        names.rows.insert(name);
        const std::string& newName = list.getCell(RenameList::NewName, row);
        if (newName.empty())
            continue;
        const std::string target = newName + list.getCell(RenameList::Extension, row);
        if (target != name) {
            names.leaving.insert(name);
            names.taken.insert(target);
        }
    }
}

CompanionProblem problemOf(const FolderCompanions& folder, FolderNames& names,
                           const std::string& oldName, const std::string& newName) {
    if (newName.empty() || newName == oldName)
        return CompanionProblem::None;
    const bool occupied = folder.present(newName) && !names.leaving.count(newName);
    if (occupied || !names.taken.insert(newName).second)
        return CompanionProblem::Clash;
    names.leaving.insert(oldName);
    return CompanionProblem::None;
}

class CompanionFinder {
public:
    CompanionFinder(const RenameList& list, RenameFileSystem& fileSystem,
                    const CompanionRules& rules)
        : list_(list), fs_(fileSystem), rules_(rules) {}

    // The rows of one folder however its path is spelt (a link to it, a bind
    // mount): a file that is a row under one path is no companion under the
    // other, and no file goes with two rows.
    CompanionSet find() {
        std::unordered_map<std::string, std::string> keys; // by spelling
        std::unordered_map<std::string, FolderRows> folders;
        std::vector<std::pair<const std::string*, const std::string*>> order;
        for (int row = 1; row < list_.RowCount(); ++row) {
            const std::string& directory = list_.getCell(RenameList::Directory, row);
            auto [key, spelling] = keys.try_emplace(directory);
            if (spelling)
                key->second = folderKey(directory);
            auto [found, added] = folders.try_emplace(key->second);
            if (added)
                order.emplace_back(&found->first, &key->first);
            found->second.rows.push_back(row);
        }
        for (const auto& [key, directory] : order)
            findIn(*directory, folders[*key].rows);
        set_.finish(list_.RowCount());
        return std::move(set_);
    }

private:
    std::string folderKey(const std::string& directory) {
        const ResolvedDirectory resolved = fs_.resolveDirectory(directory);
        if (resolved.status != FsStatus::Ok || (resolved.device == 0 && resolved.inode == 0))
            return "/" + directory;
        return "#" + std::to_string(resolved.device) + ":" + std::to_string(resolved.inode);
    }

    void findIn(const std::string& directory, const std::vector<int>& rows) {
        const bool wanted = std::any_of(rows.begin(), rows.end(), [this](int row) {
            return !rules_.companionsOf(list_.getCell(RenameList::Extension, row)).empty();
        });
        if (!wanted)
            return;
        const DirectoryListing listing = fs_.listDirectory(directory);
        if (listing.status != FsStatus::Ok || !listing.listed)
            return;
        const FolderCompanions folder(listing, rules_);
        FolderNames names;
        noteRows(list_, rows, names);
        for (int row : rows)
            findFor(row, folder, names);
    }

    void findFor(int row, const FolderCompanions& folder, FolderNames& names) {
        const std::string& directory = list_.getCell(RenameList::Directory, row);
        const std::string& stem = list_.getCell(RenameList::OldName, row);
        const std::string& extension = list_.getCell(RenameList::Extension, row);
        const std::vector<std::string>& allowed = rules_.companionsOf(extension);
        if (stem.empty() || allowed.empty())
            return;
        const std::string& newStem = list_.getCell(RenameList::NewName, row);
        const std::string own = stem + extension;
        std::vector<Companion> found;
        const auto take = [&](std::string_view name, std::uint32_t extensionIndex,
                              DirectoryListing::Kind kind) {
            const std::string& companionExtension = rules_.all()[extensionIndex];
            if (std::find(allowed.begin(), allowed.end(), companionExtension) == allowed.end())
                return;
            std::string oldName(name);
            if (oldName == own || names.rows.count(oldName) ||
                !names.claimed.insert(oldName).second)
                return;
            Companion companion;
            companion.oldName = std::move(oldName);
            if (!newStem.empty())
                companion.newName = newStem + std::string(name.substr(stem.size()));
            if (!classify(directory, kind, companion))
                return;
            if (companion.problem == CompanionProblem::None)
                companion.problem = problemOf(folder, names, companion.oldName, companion.newName);
            found.push_back(std::move(companion));
        };
        folder.eachWithBase(stem, take);
        if (!extension.empty())
            folder.eachWithBase(own, take);
        if (!found.empty())
            set_.add(row, std::move(found));
    }

    // From the listing where it tells: a look at each name would search a
    // large folder once more per companion. false: the name is gone since
    // the folder was read.
    bool classify(const std::string& directory, DirectoryListing::Kind kind, Companion& companion) {
        if (kind == DirectoryListing::Kind::File)
            return true;
        if (kind == DirectoryListing::Kind::Folder || kind == DirectoryListing::Kind::Link) {
            companion.problem = kind == DirectoryListing::Kind::Folder ? CompanionProblem::Folder
                                                                       : CompanionProblem::Link;
            return true;
        }
        const std::optional<FileIdentity> file = fs_.identify(directory + companion.oldName);
        if (!file)
            return false;
        if (file->isLink)
            companion.problem = CompanionProblem::Link;
        else if (file->isDirectory)
            companion.problem = CompanionProblem::Folder;
        return true;
    }

    const RenameList& list_;
    RenameFileSystem& fs_;
    const CompanionRules& rules_;
    CompanionSet set_;
};

} // namespace

bool listHoldsTraces(const RenameList& list) {
    for (int row = 1; row < list.RowCount(); ++row)
        if (isBaseCalledTraceExtension(list.getCell(RenameList::Extension, row)))
            return true;
    return false;
}

CompanionSet findCompanions(const RenameList& list, RenameFileSystem& fileSystem,
                            const CompanionRules& rules) {
    if (!rules.on())
        return {};
    return CompanionFinder(list, fileSystem, rules).find();
}

} // namespace quorbel
