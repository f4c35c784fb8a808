// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/abifwriter.h"
#include "fields/filefields.h"
#include "global/pathsplit.h"
#include "numbering/nametemplate.h"
#include "numbering/templatedialog.h"
#include "numbering/templatenamer.h"
#include "platform/messageboxes.h"
#include "platform/posixfilesystem.h"
#include "renamelist/renamelist.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string fixture(const char* name) {
    return fileBytes(std::string(QUORBEL_FIXTURES) + "/" + name);
}

// Writes bytes with every all-zero block of 4 KiB left as a hole, and makes
// the file `size` long: a long file that costs no disk.
bool writeSparse(const fs::path& path, const std::string& bytes, std::uintmax_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    constexpr std::size_t block = 4096;
    bool ok = true;
    for (std::size_t at = 0; at < bytes.size() && ok; at += block) {
        const std::size_t length = std::min(block, bytes.size() - at);
        if (std::string_view(bytes).substr(at, length).find_first_not_of('\0') ==
            std::string_view::npos)
            continue;
        ok = ::pwrite(fd, bytes.data() + at, length, static_cast<off_t>(at)) ==
             static_cast<ssize_t>(length);
    }
    ok = ok &&
         ::ftruncate(fd, static_cast<off_t>(std::max<std::uintmax_t>(size, bytes.size()))) == 0;
    return ::close(fd) == 0 && ok;
}

// A folder of `files` copies made by make(i), each stretched to `size`.
class Folder {
public:
    template <typename Make>
    Folder(int files, const char* extension, std::uintmax_t size, Make make) {
        std::string pattern = (fs::temp_directory_path() / "quorbel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        path_ = pattern;
        for (int i = 0; i < files; ++i) {
            const fs::path file = path_ / ("F" + std::to_string(10000 + i) + extension);
            if (!writeSparse(file, make(i), size))
                return;
            paths_.push_back(file.string());
        }
    }
    ~Folder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    const std::vector<std::string>& paths() const { return paths_; }

private:
    fs::path path_;
    std::vector<std::string> paths_;
};

// The bytes this process has read through read() and pread() so far.
std::uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// What 按模板命名 does once its dialog closed with OK, and quorbel-cli
// --template: every file's fields read, the folder listed once, the names made.
void nameFolder(benchmark::State& state, const Folder& folder, const char* text) {
    const int files = static_cast<int>(state.range(0));
    if (folder.paths().size() != static_cast<size_t>(files)) {
        state.SkipWithError("cannot make the folder");
        return;
    }
    quorbel::RenameList list;
    list.fill(folder.paths(), quorbel::posixPathRule);
    const quorbel::NameTemplate nameTemplate(text);
    for (auto _ : state) {
        quorbel::TemplateNamer namer(list, quorbel::posixFileSystem());
        const quorbel::TemplateNames result = namer.names(nameTemplate, {});
        benchmark::DoNotOptimize(result.names.data());
        if (result.names.size() != static_cast<size_t>(files))
            state.SkipWithError("a file gave no value");
    }
    // What one file costs, counted by the kernel.
    const quorbel::FileLocation one{fs::path(folder.paths().front()).parent_path().string() + "/",
                                    fs::path(folder.paths().front()).stem().string(),
                                    fs::path(folder.paths().front()).extension().string()};
    const std::uint64_t before = bytesReadSoFar();
    quorbel::readFields(one, nameTemplate.sources(), nameTemplate.request());
    state.counters["bytes_read_per_file"] = static_cast<double>(bytesReadSoFar() - before);
    state.counters["file_size"] = static_cast<double>(fs::file_size(folder.paths().front()));
}

// Camera JPEGs as long as a 24-megapixel camera's: the committed photo (a
// 30 KB EXIF block with its thumbnail) and a sparse tail.
void BM_TemplateCameraJpegs(benchmark::State& state) {
    const std::string photo = fixture("datenames/camera.jpg");
    const Folder folder(static_cast<int>(state.range(0)), ".jpg", 8u << 20,
                        [&](int) { return photo; });
    nameFolder(state, folder, "{taken:%Y%m%d_%H%M%S}_{model}");
}
BENCHMARK(BM_TemplateCameraJpegs)->Arg(10000)->Unit(benchmark::kMillisecond);

// Camera JPEGs whose EXIF blocks, maker notes included, are real cameras'
// (a Canon EOS-1D Mark III's and a Nikon D70's, taken in turn), each made 8 MB
// long: the maker note is most of exiv2's work on such a file, and these two
// fields never need it.
void BM_TemplateMakerNoteJpegs(benchmark::State& state) {
    const std::string photos = std::string(QUORBEL_FIXTURES) + "/photo/";
    const std::string canon = fileBytes(photos + "Canon1DmkIII.jpg");
    const std::string nikon = fileBytes(photos + "NikonD70.jpg");
    const Folder folder(static_cast<int>(state.range(0)), ".jpg", 8u << 20,
                        [&](int i) { return i % 2 == 0 ? canon : nikon; });
    nameFolder(state, folder, "{taken}_{model}");
}
BENCHMARK(BM_TemplateMakerNoteJpegs)->Arg(10000)->Unit(benchmark::kMillisecond);

// Songs of four minutes at 128 kbit/s: the tagged fixture and a sparse tail.
void BM_TemplateMp3s(benchmark::State& state) {
    const std::string song = fixture("fields/song.mp3");
    const Folder folder(static_cast<int>(state.range(0)), ".mp3", 4u << 20,
                        [&](int) { return song; });
    nameFolder(state, folder, "{track:02} {title}");
}
BENCHMARK(BM_TemplateMp3s)->Arg(10000)->Unit(benchmark::kMillisecond);

// Traces as a capillary sequencer writes them: 300 KB of trace data between
// the header and the directory at the end.
void BM_TemplateTraces(benchmark::State& state) {
    const Folder folder(static_cast<int>(state.range(0)), ".ab1", 0, [](int i) {
        return quorbel::test::abifTrace("S" + std::to_string(i % 96), "A1", 300000);
    });
    nameFolder(state, folder, "{sample}_{well:A01}");
}
BENCHMARK(BM_TemplateTraces)->Arg(10000)->Unit(benchmark::kMillisecond);

class SilentMessages : public quorbel::MessageBoxes {
public:
    void error(QWidget*, const QString&, const QString&) override {}
    void information(QWidget*, const QString&, const QString&) override {}
    void warning(QWidget*, const QString&, const QString&) override {}
    void plain(QWidget*, const QString&, const QString&) override {}
    bool question(QWidget*, const QString&, const QString&) override { return false; }
};

// The dialog's preview after a key: the first rows named again from the
// fields kept since the dialog opened, over a list of 10,000 traces.
void BM_TemplatePreviewPerKey(benchmark::State& state) {
    const Folder folder(static_cast<int>(state.range(0)), ".ab1", 0, [](int i) {
        return quorbel::test::abifTrace("S" + std::to_string(i % 96), "A1", 300000);
    });
    quorbel::RenameList list;
    list.fill(folder.paths(), quorbel::posixPathRule);
    SilentMessages messages;
    quorbel::TfrmTemplateName dialog(list, quorbel::posixFileSystem(), messages);
    dialog.setNameTemplate("{sample}_{well:A01}");
    bool longer = false;
    for (auto _ : state) {
        // One key typed, then taken back: the preview follows each.
        dialog.leTemplate()->setText(longer ? QStringLiteral("{sample}_{well:A01}")
                                            : QStringLiteral("{sample}_{well:A01}_"));
        longer = !longer;
    }
}
BENCHMARK(BM_TemplatePreviewPerKey)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
