// SPDX-License-Identifier: GPL-3.0-or-later
#include "renamelist/companions.h"

#include "renamelist/renamelist.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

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

constexpr std::uint32_t none = UINT32_MAX;

std::size_t hashOf(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

// How far ahead of its use a name's slot is asked for: a probe of a table of
// a few hundred thousand names waits on memory, and several can wait at once.
// Half as far ahead, what the slot points to is asked for.
constexpr std::size_t ahead = 8;

void prefetchAddress(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

// Distinct names in one block of text and one open-addressed table whose
// slots hold where each name is and a value kept with it: a folder of a few
// hundred thousand names is searched several times a row, and node-based
// sets of that many names spend their time waiting on memory. A slot stays
// where it is until the table grows.
class NameTable {
public:
    explicit NameTable(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected)
            capacity *= 2;
        slots_.assign(capacity, Slot{});
        // Eight bits a name: most names asked for that are not here are
        // turned away without a look at the table.
        filter_.assign(capacity / 16, 0);
    }

    // The slot that holds name (whose hash is given), or none.
    std::uint32_t find(std::string_view name, std::size_t hash) const {
        const std::uint32_t tag = tagOf(hash);
        if (!(filter_[filterBit(tag) / 64] >> (filterBit(tag) % 64) & 1))
            return none;
        for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
            const Slot& slot = slots_[at];
            if (slot.length == none)
                return none;
            if (holds(slot, tag, name))
                return static_cast<std::uint32_t>(at);
        }
    }

    // The slot of name (whose hash is given), and whether the name is new
    // here (its value 0).
    std::pair<std::uint32_t, bool> add(std::string_view name, std::size_t hash) {
        if (2 * (size_ + 1) > slots_.size())
            grow();
        const std::uint32_t tag = tagOf(hash);
        std::size_t at = hash & mask();
        for (;; at = (at + 1) & mask()) {
            const Slot& slot = slots_[at];
            if (slot.length == none)
                break;
            if (holds(slot, tag, name))
                return {static_cast<std::uint32_t>(at), false};
        }
        slots_[at] = Slot{tag, static_cast<std::uint32_t>(text_.size()),
                          static_cast<std::uint32_t>(name.size()), 0};
        filter_[filterBit(tag) / 64] |= std::uint64_t{1} << (filterBit(tag) % 64);
        text_.append(name);
        ++size_;
        return {static_cast<std::uint32_t>(at), true};
    }

    // Where name of that hash is to be looked for, asked of memory early.
    void prefetch(std::size_t hash) const { prefetchAddress(&slots_[hash & mask()]); }
    // For asking memory early only: the value of the first slot that hash
    // may be in (its name unread: perhaps another's), whose text is asked
    // for; none when no slot may be.
    std::uint32_t peek(std::size_t hash) const {
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
            const Slot& slot = slots_[at];
            if (slot.length == none)
                return none;
            if (slot.tag == tag) {
                prefetchAddress(text_.data() + slot.offset);
                return slot.value;
            }
        }
    }

    std::uint32_t& value(std::uint32_t slot) { return slots_[slot].value; }
    std::uint32_t value(std::uint32_t slot) const { return slots_[slot].value; }
    std::size_t capacity() const { return slots_.size(); }

private:
    struct Slot {
        std::uint32_t tag = 0; // more bits of the hash: most strangers fail here
        std::uint32_t offset = 0;
        std::uint32_t length = none;
        std::uint32_t value = 0;
    };
    static std::uint32_t tagOf(std::size_t hash) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }
    bool holds(const Slot& slot, std::uint32_t tag, std::string_view name) const {
        return slot.tag == tag && slot.length == name.size() &&
               std::memcmp(text_.data() + slot.offset, name.data(), name.size()) == 0;
    }
    std::size_t mask() const { return slots_.size() - 1; }
    // The filter keeps its size as the table grows: it turns fewer away.
    std::size_t filterBit(std::uint32_t tag) const { return tag & (filter_.size() * 64 - 1); }

    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.length == none)
                continue;
            const std::string_view name(text_.data() + slot.offset, slot.length);
            std::size_t at = hashOf(name) & mask();
            while (slots_[at].length != none)
                at = (at + 1) & mask();
            slots_[at] = slot;
        }
    }

    std::string text_;
    std::vector<Slot> slots_;
    std::vector<std::uint64_t> filter_;
    std::size_t size_ = 0;
};

// The companion extensions by length, so a name is held against those its
// tail could be at all.
class ExtensionTails {
public:
    explicit ExtensionTails(const std::vector<std::string>& extensions) {
        for (std::uint32_t e = 0; e < extensions.size(); ++e) {
            const std::size_t length = extensions[e].size();
            auto it = std::find_if(byLength_.begin(), byLength_.end(),
                                   [&](const Length& l) { return l.length == length; });
            if (it == byLength_.end()) {
                byLength_.push_back(Length{length, {}});
                it = byLength_.end() - 1;
            }
            it->extensions.emplace_back(extensions[e], e);
        }
    }

    // Each extension name ends with, in any ASCII letter case, leaving a
    // stem that is not empty.
    template <typename Visit> void eachEnding(std::string_view name, Visit&& visit) {
        for (const Length& length : byLength_) {
            if (name.size() <= length.length || name[name.size() - length.length] != '.')
                continue;
            folded_.assign(name.substr(name.size() - length.length));
            for (char& c : folded_)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c + ('a' - 'A'));
            for (const auto& [extension, index] : length.extensions)
                if (extension[1] == folded_[1] && folded_ == extension)
                    visit(index, length.length,
                          name.substr(name.size() - length.length) == extension);
        }
    }

private:
    struct Length {
        std::size_t length;
        std::vector<std::pair<std::string_view, std::uint32_t>> extensions;
    };
    std::vector<Length> byLength_;
    std::string folded_;
};

// One folder's names, each under the name it has without a companion
// extension, so a row finds its companions by its stem alone; and what the
// run does with them: which are rows, which are left or taken, which already
// go with a row.
class FolderCompanions {
public:
    // rows: how many rows of the list the folder holds.
    FolderCompanions(const DirectoryListing& listing, const CompanionRules& rules, std::size_t rows)
        : listing_(listing), extensions_(rules.all()), names_(listing.names.size()),
          bases_(listing.names.size()), others_(0) {
        const std::size_t count = listing.names.size();
        std::vector<std::size_t> hashes(count);
        for (std::size_t i = 0; i < count; ++i)
            hashes[i] = hashOf(listing.names[i]);
        // Each name's base under each companion extension it ends with.
        struct Base {
            std::size_t hash;
            std::uint32_t length;
            std::uint32_t name;
            std::uint32_t extension;
            bool exact;
        };
        std::vector<Base> bases;
        bases.reserve(count);
        std::vector<std::uint32_t> ids(count);
        ExtensionTails tails(extensions_);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i + ahead < count)
                names_.prefetch(hashes[i + ahead]);
            const std::string_view name = listing.names[i];
            const auto [slot, added] = names_.add(name, hashes[i]);
            if (added)
                names_.value(slot) = i;
            ids[i] = names_.value(slot);
            tails.eachEnding(name, [&](std::uint32_t extension, std::size_t length, bool exact) {
                const std::string_view base = name.substr(0, name.size() - length);
                bases.push_back(Base{hashOf(base), static_cast<std::uint32_t>(base.size()), i,
                                     extension, exact});
            });
        }
        // From the last: each entry goes before those of its base already in,
        // which leaves every base's entries in the folder's order.
        entries_.reserve(bases.size());
        for (std::size_t b = bases.size(); b-- > 0;) {
            if (b >= ahead)
                bases_.prefetch(bases[b - ahead].hash);
            // A base met before is read again to be known.
            if (b >= ahead / 2)
                bases_.peek(bases[b - ahead / 2].hash);
            const Base& base = bases[b];
            const std::string_view name = listing.names[base.name];
            const std::uint32_t key = bases_.add(name.substr(0, base.length), base.hash).first;
            entries_.push_back(Entry{base.name, ids[base.name], base.extension,
                                     bases_.value(key) == 0 ? none : bases_.value(key) - 1,
                                     kindOf(base.name), base.exact});
            bases_.value(key) = static_cast<std::uint32_t>(entries_.size());
        }
        marks_.assign(count, 0);
        // Each row takes a name, and so may each companion.
        others_ = NameTable(rows + entries_.size());
    }

    // The names with that base, in the folder's order: each with its id here
    // and its extension's index among the rules'.
    template <typename Visit>
    void eachWithBase(std::string_view base, std::size_t hash, Visit&& visit) {
        const std::uint32_t key = bases_.find(base, hash);
        if (key == none)
            return;
        for (std::uint32_t e = bases_.value(key) - 1; e != none; e = entries_[e].next) {
            const Entry& entry = entries_[e];
            // Written as its extension is, the name is the base and the
            // extension: the listing's copy, far in memory, is not read.
            std::string_view name;
            if (entry.exact) {
                spelt_.assign(base).append(extensions_[entry.extension]);
                name = spelt_;
            } else {
                name = listing_.names[entry.name];
            }
            visit(name, entry.id, entry.extension, entry.kind);
        }
    }
    // The base's entries asked of memory early.
    void prefetchBase(std::size_t hash) const { bases_.prefetch(hash); }
    void prefetchEntries(std::size_t hash) const {
        const std::uint32_t first = bases_.peek(hash);
        if (first != none && first != 0 && first - 1 < entries_.size())
            prefetchAddress(&entries_[first - 1]);
    }

    // What the run does with a name of the folder.
    enum Mark : std::uint8_t {
        Row = 1,     // a row's own file
        Leaving = 2, // renamed away from
        Taken = 4,   // renamed to
        Claimed = 8, // a companion given to a row
    };
    // The id of a name of the folder, or none.
    std::uint32_t idOf(std::string_view name, std::size_t hash) const {
        const std::uint32_t slot = names_.find(name, hash);
        return slot == none ? none : names_.value(slot);
    }
    void prefetchName(std::size_t hash) const { names_.prefetch(hash); }
    void peekName(std::size_t hash) const { names_.peek(hash); }
    void prefetchTaken(std::size_t hash) const { others_.prefetch(hash); }

    bool marked(std::uint32_t id, Mark mark) const { return (marks_[id] & mark) != 0; }
    // Whether it was marked already.
    bool mark(std::uint32_t id, Mark mark) {
        const bool was = marked(id, mark);
        marks_[id] = static_cast<std::uint8_t>(marks_[id] | mark);
        return was;
    }
    // false: another file of the run takes that name already.
    bool take(std::string_view newName, std::size_t hash) {
        if (const std::uint32_t id = idOf(newName, hash); id != none)
            return !mark(id, Taken);
        return others_.add(newName, hash).second;
    }
    CompanionProblem problemOf(std::uint32_t oldId, const std::string& oldName,
                               const std::string& newName) {
        if (newName.empty() || newName == oldName)
            return CompanionProblem::None;
        const std::size_t hash = hashOf(newName);
        const std::uint32_t id = idOf(newName, hash);
        if (id != none) {
            if (!marked(id, Leaving) || mark(id, Taken))
                return CompanionProblem::Clash;
        } else if (!others_.add(newName, hash).second) {
            return CompanionProblem::Clash;
        }
        mark(oldId, Leaving);
        return CompanionProblem::None;
    }

private:
    DirectoryListing::Kind kindOf(std::uint32_t name) const {
        return name < listing_.kinds.size() ? listing_.kinds[name]
                                            : DirectoryListing::Kind::Unknown;
    }

    struct Entry {
        std::uint32_t name;      // in the listing
        std::uint32_t id;        // of the name, where its marks are
        std::uint32_t extension; // among the rules'
        std::uint32_t next;      // the next with its base
        DirectoryListing::Kind kind;
        bool exact; // its extension in the rules' letter case
    };
    const DirectoryListing& listing_;
    const std::vector<std::string>& extensions_;
    NameTable names_; // each with its id: the listing index of its first
    NameTable bases_; // each with its first entry, counted from 1
    std::vector<Entry> entries_;
    std::vector<std::uint8_t> marks_; // per id
    NameTable others_;                // names taken that the folder lacks
    std::string spelt_;
};

struct FolderRows {
    std::vector<int> rows;
};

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

    // Rows of one kind follow one another: the last answer serves again.
    const std::vector<std::string>& companionsOf(const std::string& extension) {
        if (!allowed_ || extension != allowedFor_) {
            const std::vector<std::string>* allowed = &rules_.companionsOf(extension);
            allowedFor_ = extension;
            if (allowed != allowed_) {
                allowed_ = allowed;
                const std::vector<std::string>& all = rules_.all();
                allowedByIndex_.assign(all.size(), false);
                for (std::size_t e = 0; e < all.size(); ++e)
                    allowedByIndex_[e] =
                        std::find(allowed->begin(), allowed->end(), all[e]) != allowed->end();
            }
        }
        return *allowed_;
    }

    void findIn(const std::string& directory, const std::vector<int>& rows) {
        const bool wanted = std::any_of(rows.begin(), rows.end(), [this](int row) {
            return !companionsOf(list_.getCell(RenameList::Extension, row)).empty();
        });
        if (!wanted)
            return;
        const DirectoryListing listing = fs_.listDirectory(directory);
        if (listing.status != FsStatus::Ok || !listing.listed)
            return;
        FolderCompanions folder(listing, rules_, rows.size());
        hashRows(rows);
        noteRows(rows, folder);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (k + ahead < rows.size())
                folder.prefetchBase(hashes_[k + ahead].stem);
            if (k + ahead / 2 < rows.size())
                folder.prefetchEntries(hashes_[k + ahead / 2].stem);
            // A companion is named by its row's own spelling of the folder.
            findFor(list_.getCell(RenameList::Directory, rows[k]), rows[k], hashes_[k], folder);
        }
    }

    // Known before the names are looked for, so the look for a row a few
    // ahead can begin early.
    void hashRows(const std::vector<int>& rows) {
        hashes_.resize(rows.size());
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const std::string& stem = list_.getCell(RenameList::OldName, rows[k]);
            const std::string& extension = list_.getCell(RenameList::Extension, rows[k]);
            const std::string& newName = list_.getCell(RenameList::NewName, rows[k]);
            own_.assign(stem).append(extension);
            target_.assign(newName).append(extension);
            hashes_[k] = RowHashes{hashOf(own_), hashOf(target_), hashOf(stem)};
        }
    }

    // Each row leaves and takes a name, and so does each of its companions.
    void noteRows(const std::vector<int>& rows, FolderCompanions& folder) {
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (k + ahead < rows.size()) {
                folder.prefetchName(hashes_[k + ahead].own);
                folder.prefetchTaken(hashes_[k + ahead].target);
            }
            if (k + ahead / 2 < rows.size())
                folder.peekName(hashes_[k + ahead / 2].own);
            const int row = rows[k];
            const std::string& extension = list_.getCell(RenameList::Extension, row);
            own_.assign(list_.getCell(RenameList::OldName, row)).append(extension);
            const std::uint32_t id = folder.idOf(own_, hashes_[k].own);
            if (id != none)
                folder.mark(id, FolderCompanions::Row);
            const std::string& newName = list_.getCell(RenameList::NewName, row);
            if (newName.empty())
                continue;
            target_.assign(newName).append(extension);
            if (target_ != own_) {
                if (id != none)
                    folder.mark(id, FolderCompanions::Leaving);
                folder.take(target_, hashes_[k].target);
            }
        }
    }

    struct RowHashes {
        std::size_t own; // of its file's name
        std::size_t target;
        std::size_t stem;
    };

    void findFor(const std::string& directory, int row, const RowHashes& hashes,
                 FolderCompanions& folder) {
        const std::string& stem = list_.getCell(RenameList::OldName, row);
        const std::string& extension = list_.getCell(RenameList::Extension, row);
        const std::vector<std::string>& allowed = companionsOf(extension);
        if (stem.empty() || allowed.empty())
            return;
        const std::string& newStem = list_.getCell(RenameList::NewName, row);
        own_.assign(stem).append(extension);
        found_.clear();
        const auto take = [&](std::string_view name, std::uint32_t id, std::uint32_t extensionIndex,
                              DirectoryListing::Kind kind) {
            if (!allowedByIndex_[extensionIndex])
                return;
            if (name == own_ || folder.marked(id, FolderCompanions::Row) ||
                folder.mark(id, FolderCompanions::Claimed))
                return;
            Companion companion;
            companion.oldName = std::string(name);
            if (!newStem.empty())
                companion.newName = newStem + std::string(name.substr(stem.size()));
            if (!classify(directory, kind, companion))
                return;
            if (companion.problem == CompanionProblem::None)
                companion.problem = folder.problemOf(id, companion.oldName, companion.newName);
            found_.push_back(std::move(companion));
        };
        folder.eachWithBase(stem, hashes.stem, take);
        if (!extension.empty())
            folder.eachWithBase(own_, hashes.own, take);
        if (!found_.empty())
            set_.add(row, std::move(found_));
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
    const std::vector<std::string>* allowed_ = nullptr;
    std::string allowedFor_;
    std::vector<bool> allowedByIndex_; // of the rules' extensions, those allowed_ holds
    std::string own_;
    std::string target_;
    std::vector<Companion> found_;
    std::vector<RowHashes> hashes_; // of the rows of one folder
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
