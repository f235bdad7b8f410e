// Taking what was calculated out of the window: the trajectory's CSV rows are the
// points the trace drew, the files of the default launch match their golden copies,
// a file is written whole or not at all, and each command is offered only when there
// is something to take.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "calc/summary.h"
#include "form/form.h"
#include "formscript/model_driver.h"
#include "io/atomic_file.h"
#include "numtext/numtext.h"
#include "plot/export.h"
#include "support/script.h"

namespace {

namespace fs = std::filesystem;
using testsupport::run;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder for one test, removed after it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "balistra-export-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // With `bare`, the folder is a file system of its own that keeps no access lists and
    // no extended attributes (a ramfs); mounted() says whether the system allowed it.
    explicit TempFolder(bool bare) : TempFolder() {
        mounted_ = bare && ::mount("balistra", path_.c_str(), "ramfs", 0, "mode=700") == 0;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    bool mounted() const { return mounted_; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(path_))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    fs::path path_;
    bool mounted_ = false;
};

// ---------------------------------------------------------------------------------------------
// The CSV's rows are the drawn points.

struct Launch {
    const char* name;
    const char* script;
    const char* launchHeight;  // the first point's y
};
void PrintTo(const Launch& l, std::ostream* os) {
    *os << l.name;
}

class CsvRows : public testing::TestWithParam<Launch> {};

// Reads the data rows as they stream out: their count, the first and last point, the
// red ones, and that n only grows.
TEST_P(CsvRows, AreThePointsTheTraceDrew) {
    formscript::ModelDriver driver;
    window::Form1& form = driver.form();
    run(driver, GetParam().script);
    ASSERT_TRUE(form.hasPlot());

    std::uint64_t rows = 0, red = 0;
    double lastN = -1;
    bool inOrder = true;
    std::vector<std::string> first, last;
    std::string pending;
    bool header = true;
    const auto fields = [](const std::string& line) {
        std::vector<std::string> f;
        std::size_t at = 0;
        for (std::size_t semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1)
            f.push_back(line.substr(at, semi - at));
        f.push_back(line.substr(at));
        return f;
    };
    const auto takeLine = [&](const std::string& line) {
        if (header) {
            header = line != "n;t (s);x (m);y (m);roja";
            return;
        }
        const std::vector<std::string> f = fields(line);
        ASSERT_EQ(f.size(), 5u) << line;
        const double n = numtext::read(f[0]).value;
        inOrder = inOrder && n > lastN;
        lastN = n;
        if (rows == 0) first = f;
        last = f;
        red += f[4] == "1";
        ++rows;
    };
    const bool done = plot::writeTraceCsv(
        calc::summaryRows(form.c), *form.lastTrace(), form.dibu.points(), plot::CsvForm::Spanish,
        [&](std::string_view bytes) {
            pending += bytes;
            std::size_t at = 0;
            for (std::size_t end; (end = pending.find("\r\n", at)) != std::string::npos;
                 at = end + 2)
                takeLine(pending.substr(at, end - at));
            pending.erase(0, at);
            return true;
        },
        [](std::uint64_t, std::uint64_t) { return true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(pending, "");
    EXPECT_EQ(rows, form.dibu.points());
    EXPECT_EQ(red, form.dibu.redPoints());
    EXPECT_TRUE(inOrder);
    // The position is the motion's own in metres, x from the launch position and y the
    // height, which the plot shows at (x, ScaleHeight - y) to single precision.
    const double scaleHeight = form.dibu.ScaleHeight();
    const auto expectDrawnAt = [&](const std::vector<std::string>& f, const plot::Point& p) {
        const double x = numtext::read(f[2]).value, y = numtext::read(f[3]).value;
        EXPECT_NEAR(x, p.x, 1e-6 * std::max(1.0, std::abs(x))) << f[2];
        EXPECT_NEAR(scaleHeight - y, p.y, 1e-6 * std::max(1.0, scaleHeight)) << f[3];
    };
    expectDrawnAt(first, *form.dibu.first());
    expectDrawnAt(last, *form.dibu.last());
    EXPECT_EQ(first[0], "0");
    EXPECT_EQ(first[1], "0");
    EXPECT_EQ(first[2], "0");
    EXPECT_EQ(first[3], GetParam().launchHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, CsvRows,
    testing::Values(Launch{"Default", "click cmdcalcular", "15"},
                    Launch{"BelowTheGroundLine", "fill txtry0 -10\nclick cmdcalcular", "-10"},
                    Launch{"MinuteLongFlight", "fill txtvinicial 340\nclick cmdcalcular", "15"},
                    // Beyond 3,000,000 points the trace draws an even subset.
                    Launch{"LongFlightSubset", "fill txtvinicial 30000\nclick cmdcalcular", "15"}),
    [](const testing::TestParamInfo<Launch>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The files of the default launch. To renew a golden file after a deliberate change:
//   printf 'click cmdcalcular\nexport data tests/export/default.csv\n' |
//   build/tools/formscript/formscript
// (and "export data tests/export/default_intl.csv intl" for the international form).

TEST(Golden, DefaultLaunchGivesTheCheckedInCsvAndSvg) {
    formscript::ModelDriver driver;
    run(driver, "click cmdcalcular");
    const fs::path here = BALISTRA_EXPORT_GOLDEN;
    EXPECT_EQ(driver.form().dataCsv(), readFile(here / "default.csv"));
    EXPECT_EQ(driver.form().dataCsv(plot::CsvForm::International),
              readFile(here / "default_intl.csv"));
    EXPECT_EQ(driver.form().plotSvg(), readFile(here / "default.svg"));
}

// What the README promises of both forms: a byte order mark, 16 lines before the
// column names (the 15 of the launch data and the results, and an empty one), and
// the same lines with ',' for ';' and the decimal point for the decimal comma.
TEST(Golden, BothFormsHoldTheSameLinesWithTheirOwnMarks) {
    formscript::ModelDriver driver;
    run(driver, "fill txtry0 -10\nclick cmdcalcular");
    const std::string spanish = driver.form().dataCsv();
    const std::string intl = driver.form().dataCsv(plot::CsvForm::International);
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t at = 0;
        for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            out.push_back(text.substr(at, end - at));
        return out;
    };
    const std::vector<std::string> es = lines(spanish), in = lines(intl);
    ASSERT_EQ(es.size(), in.size());
    ASSERT_GT(es.size(), 17u);
    for (const std::string* text : {&spanish, &intl})
        EXPECT_TRUE(text->starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(es[15], "");
    EXPECT_EQ(es[16], "n;t (s);x (m);y (m);roja");
    EXPECT_EQ(in[16], "n,t (s),x (m),y (m),roja");
    EXPECT_EQ(in[1], "Posición inicial Y,-10,m");
    EXPECT_EQ(in[6], "Posición final,\"(+15t  ,  -10+25.9807621135331t-4.9t²)\",m");
    EXPECT_EQ(in[8], "Tiempo de vuelo,0.417825865846314,s");
    for (std::size_t i = 17; i < es.size(); ++i) {
        std::string swapped = es[i];
        for (char& c : swapped) c = c == ';' ? ',' : c == ',' ? '.' : c;
        EXPECT_EQ(in[i], swapped) << i;
    }
}

TEST(Golden, ResultsTableAsTheBoxesShowIt) {
    formscript::ModelDriver driver;
    EXPECT_EQ(run(driver,
                  "fill txtry0 -10\nclick Check1\nclick cmdcalcular\nexport results\n"
                  "dump clipboard"),
              "clipboard=Magnitud\tValor\tUnidad\\r\\n"
              "Posición inicial X\t0\tm\\r\\n"
              "Posición inicial Y\t-10\tm\\r\\n"
              "Velocidad inicial (módulo)\t30\tm/s\\r\\n"
              "Ángulo con la horizontal\t60\tº\\r\\n"
              "Aceleración X\t0\tm/s²\\r\\n"
              "Aceleración Y\t-9,8\tm/s²\\r\\n"
              "Posición final\t(+15t  ,  -10+25,9807621135331t-4,9t²)\tm\\r\\n"
              "Velocidad final\t(15  ,  25,9807621135331-9,8t)\tm/s\\r\\n"
              "Tiempo de vuelo\t0,417825865846314\ts\\r\\n"
              "Tiempo de vuelo\t0,00696376443\tmin\\r\\n"
              "Alcance\t6,26738798769472\tm\\r\\n"
              "Altura máxima\t24,438775510204\tm\\r\\n"
              "Velocidad de impacto X\t15\tm/s\\r\\n"
              "Velocidad de impacto Y\t21,8860686282393\tm/s\\r\\n"
              "Velocidad de impacto (módulo)\t26,5329983228432\tm/s\\r\\n\n");
}

// The same table as HTML for a word processor: every row of the text, each text escaped
// (a box shows what the user pasted into it after the calculation, markup included).
TEST(Golden, ResultsHtmlIsTheTextsTableEscaped) {
    formscript::ModelDriver driver;
    run(driver, "fill txtry0 -10\nclick Check1\nclick cmdcalcular\npaste txtrx0 <b>&\"'");
    EXPECT_EQ(calc::resultsHtml(driver.form().c),
              "<meta charset=\"utf-8\"><table>"
              "<tr><th>Magnitud</th><th>Valor</th><th>Unidad</th></tr>"
              "<tr><td>Posición inicial X</td><td>&lt;b&gt;&amp;&quot;&#39;</td><td>m</td></tr>"
              "<tr><td>Posición inicial Y</td><td>-10</td><td>m</td></tr>"
              "<tr><td>Velocidad inicial (módulo)</td><td>30</td><td>m/s</td></tr>"
              "<tr><td>Ángulo con la horizontal</td><td>60</td><td>º</td></tr>"
              "<tr><td>Aceleración X</td><td>0</td><td>m/s²</td></tr>"
              "<tr><td>Aceleración Y</td><td>-9,8</td><td>m/s²</td></tr>"
              "<tr><td>Posición final</td>"
              "<td>(+15t &nbsp;, &nbsp;-10+25,9807621135331t-4,9t²)</td><td>m</td></tr>"
              "<tr><td>Velocidad final</td><td>(15 &nbsp;, &nbsp;25,9807621135331-9,8t)</td>"
              "<td>m/s</td></tr>"
              "<tr><td>Tiempo de vuelo</td><td>0,417825865846314</td><td>s</td></tr>"
              "<tr><td>Tiempo de vuelo</td><td>0,00696376443</td><td>min</td></tr>"
              "<tr><td>Alcance</td><td>6,26738798769472</td><td>m</td></tr>"
              "<tr><td>Altura máxima</td><td>24,438775510204</td><td>m</td></tr>"
              "<tr><td>Velocidad de impacto X</td><td>15</td><td>m/s</td></tr>"
              "<tr><td>Velocidad de impacto Y</td><td>21,8860686282393</td><td>m/s</td></tr>"
              "<tr><td>Velocidad de impacto (módulo)</td><td>26,5329983228432</td>"
              "<td>m/s</td></tr></table>");
}

// ---------------------------------------------------------------------------------------------
// Offered only when there is something to take.

TEST(Offered, OnlyWhatThereIsToTake) {
    TempFolder folder;
    const std::string csv = (folder.path() / "d.csv").string();
    const struct {
        const char* script;
        bool plot, results;
    } steps[] = {
        {"", false, false},
        {"click cmdcalcular", true, true},
        {"click cmdborrar", false, true},
        {"click cmdcalcular", true, true},
        {"click Check1\nclick cmdcalcular", false, true},
        // A failing calculation erases the drawing.
        {"click Check1\nfill txtvinicial 0\nclick cmdcalcular", false, true},
    };
    formscript::ModelDriver driver;
    for (const auto& step : steps) {
        run(driver, step.script);
        EXPECT_EQ(driver.form().hasPlot(), step.plot) << step.script;
        EXPECT_EQ(driver.form().hasResults(), step.results) << step.script;
        run(driver, "export data " + csv);
        EXPECT_EQ(fs::exists(csv), step.plot) << step.script;
        fs::remove(csv);
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// Whole or not at all.

// System calls that fail with one error at one step.
int failingOpen(const char*, int, int) {
    errno = EACCES;
    return -1;
}
ssize_t failingWrite(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}
int failingSync(int) {
    errno = EIO;
    return -1;
}
int failingRename(const char*, const char*) {
    errno = ENOENT;
    return -1;
}
int failingClose(int fd) {
    ::close(fd);
    errno = EIO;  // as a network file system tells a write it could not do
    return -1;
}
int failingLink(int, const char*) {
    errno = ENOSPC;
    return -1;
}
// A file system without unnamed files: the named temporary file stands in.
int openWithoutUnnamedFiles(const char* path, int flags, int mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return io::systemFileOps().open(path, flags, mode);
}
// A folder where no new file may be made (root may make one anywhere, so the refusal
// is put in place of the system's).
int openNoNewFile(const char* path, int flags, int mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE || (flags & O_CREAT)) {
        errno = EACCES;
        return -1;
    }
    return io::systemFileOps().open(path, flags, mode);
}

// The system's calls with some in place of theirs.
struct Ops {
    io::FileOps ops = io::systemFileOps();
    Ops& open(decltype(ops.open) f) { return ops.open = f, *this; }
    Ops& write(decltype(ops.write) f) { return ops.write = f, *this; }
    Ops& fsync(decltype(ops.fsync) f) { return ops.fsync = f, *this; }
    Ops& rename(decltype(ops.rename) f) { return ops.rename = f, *this; }
    Ops& close(decltype(ops.close) f) { return ops.close = f, *this; }
    Ops& link(decltype(ops.link) f) { return ops.link = f, *this; }
};

struct Fault {
    const char* name;
    io::FileOps ops;
    // What the target is before: "file" (an old file), "folder", "dangling" (a link
    // to nothing), "nofolder" (in a folder that does not exist), "fifo" (a named
    // pipe), "device" (a link to /dev/null), "loop" (two links that lead to each other)
    // "nofile" (no file there) or "long" (a name of 256 bytes).
    const char* target;
    io::WriteError error;
    const char* reason;
};
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, LeaveTheOldFileAndNoTemporaryOne) {
    const Fault& f = GetParam();
    TempFolder folder;
    fs::path target = folder.path() / "datos.csv";
    const std::string target_kind = f.target;
    if (target_kind == "file") {
        std::ofstream(target) << "old";
    } else if (target_kind == "folder") {
        fs::create_directory(target);
    } else if (target_kind == "dangling") {
        fs::create_symlink(folder.path() / "nothing", target);
    } else if (target_kind == "nofolder") {
        target = folder.path() / "gone" / "datos.csv";
    } else if (target_kind == "fifo") {
        ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
    } else if (target_kind == "device") {
        fs::create_symlink("/dev/null", target);
    } else if (target_kind == "loop") {
        fs::create_symlink(folder.path() / "other", target);
        fs::create_symlink(target, folder.path() / "other");
    } else if (target_kind == "long") {
        target = folder.path() / (std::string(252, 'd') + ".csv");
    }
    const std::vector<std::string> before = folder.names();

    io::AtomicFile file(target.string(), f.ops);
    file.write(std::string(3 << 20, 'x'));  // more than one buffer
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), f.error);
    EXPECT_EQ(io::reasonText(file.error()), f.reason);
    EXPECT_EQ(folder.names(), before);
    if (target_kind == "file") {
        EXPECT_EQ(readFile(target), "old");
    } else if (target_kind == "fifo") {
        EXPECT_TRUE(fs::is_fifo(target));
    } else if (target_kind == "device") {
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
}

constexpr const char* kNoNewFile =
    "la carpeta no permite crear archivos nuevos, y escribir encima del archivo lo dejaría a "
    "medias si el programa se interrumpiera; guárdelo en una carpeta donde pueda crear "
    "archivos, como su carpeta personal";
constexpr const char* kNotAFile =
    "ese nombre no es el de un archivo, sino el de un dispositivo u otro objeto especial del "
    "sistema, que no se reemplaza";
INSTANTIATE_TEST_SUITE_P(
    Table, Faults,
    testing::Values(
        Fault{"FolderNotWritable", Ops().open(failingOpen).ops, "file", io::WriteError::NoNewFile,
              kNoNewFile},
        Fault{"FolderTakesNoNewFile", Ops().open(openNoNewFile).ops, "file",
              io::WriteError::NoNewFile, kNoNewFile},
        Fault{"NoFileAndNoNewFile", Ops().open(openNoNewFile).ops, "nofile",
              io::WriteError::Permission, "no hay permiso para escribir en esa carpeta o archivo"},
        Fault{"DiskFull", Ops().write(failingWrite).ops, "file", io::WriteError::NoSpace,
              "el disco está lleno"},
        Fault{"DiskFullWithoutUnnamedFiles",
              Ops().open(openWithoutUnnamedFiles).write(failingWrite).ops, "file",
              io::WriteError::NoSpace, "el disco está lleno"},
        Fault{"SyncFails", Ops().fsync(failingSync).ops, "file", io::WriteError::Other,
              "el sistema no pudo escribirlo"},
        Fault{"CloseFails", Ops().close(failingClose).ops, "file", io::WriteError::Other,
              "el sistema no pudo escribirlo"},
        Fault{"CloseFailsWithoutUnnamedFiles",
              Ops().open(openWithoutUnnamedFiles).close(failingClose).ops, "file",
              io::WriteError::Other, "el sistema no pudo escribirlo"},
        Fault{"NamingTheCompleteFileFails", Ops().link(failingLink).ops, "file",
              io::WriteError::NoSpace, "el disco está lleno"},
        Fault{"TargetVanishesBeforeTheRename", Ops().rename(failingRename).ops, "file",
              io::WriteError::NoFolder, "la carpeta no existe"},
        Fault{"TargetIsAFolder", io::systemFileOps(), "folder", io::WriteError::IsFolder,
              "ese nombre es el de una carpeta"},
        Fault{"DanglingLink", io::systemFileOps(), "dangling", io::WriteError::DanglingLink,
              "es un enlace que no lleva a ningún archivo"},
        Fault{"FolderDoesNotExist", io::systemFileOps(), "nofolder", io::WriteError::NoFolder,
              "la carpeta no existe"},
        Fault{"NamedPipe", io::systemFileOps(), "fifo", io::WriteError::NotRegular, kNotAFile},
        Fault{"LinkToADevice", io::systemFileOps(), "device", io::WriteError::NotRegular,
              kNotAFile},
        Fault{"LoopOfLinks", io::systemFileOps(), "loop", io::WriteError::LinkLoop,
              "es un enlace que forma un ciclo de enlaces y no lleva a ningún archivo"},
        Fault{"NameTooLongForTheFileSystem", io::systemFileOps(), "long",
              io::WriteError::NameTooLong,
              "el nombre es demasiado largo para el sistema de archivos"}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST(AtomicFile, RefusesADeviceWithoutTouchingIt) {
    io::AtomicFile file("/dev/null");
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), io::WriteError::NotRegular);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Every name the folder takes can be saved, with unnamed files and without: the
// temporary name is short whatever the target's.
class Names : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(Names, UpToTheLongestTheFolderTakes) {
    const auto [length, unnamed] = GetParam();
    TempFolder folder;
    const fs::path target = folder.path() / (std::string(length - 4, 'n') + ".csv");
    if (length % 2) std::ofstream(target) << "old";
    const io::FileOps ops = unnamed ? io::systemFileOps() : Ops().open(openWithoutUnnamedFiles).ops;
    io::AtomicFile file(target.string(), ops);
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit()) << reasonText(file.error());
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{target.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Lengths, Names,
                         testing::Combine(testing::Values(8, 243, 254, 255), testing::Bool()));

// A kill while the bytes are written leaves the old file and nothing else: an unnamed
// file goes with the process; SIGTERM and SIGINT remove a named one first.
struct Kill {
    const char* name;
    int signal;
    bool unnamed;
};
void PrintTo(const Kill& k, std::ostream* os) {
    *os << k.name;
}
class Kills : public testing::TestWithParam<Kill> {};

TEST_P(Kills, LeaveTheOldFileAndNothingElse) {
    const Kill& k = GetParam();
    TempFolder folder;
    const fs::path target = folder.path() / "datos.csv";
    std::ofstream(target) << "old";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const io::FileOps ops =
            k.unnamed ? io::systemFileOps() : Ops().open(openWithoutUnnamedFiles).ops;
        io::AtomicFile file(target.string(), ops);
        file.write(std::string(3 << 20, 'x'));  // on the disk, in part
        ::raise(k.signal);
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), k.signal);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"datos.csv"});
    EXPECT_EQ(readFile(target), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Kills,
    testing::Values(Kill{"TermNamed", SIGTERM, false}, Kill{"IntNamed", SIGINT, false},
                    Kill{"KillUnnamed", SIGKILL, true}, Kill{"TermUnnamed", SIGTERM, true}),
    [](const testing::TestParamInfo<Kill>& info) { return std::string(info.param.name); });

// A save removes no file it did not make: neither one with the name of another
// instance's temporary file (which may be alive in another PID namespace, or a user's
// file of that name) nor any other.
TEST(AtomicFile, LeavesEveryFileItDidNotMake) {
    TempFolder folder;
    const std::vector<std::string> kept = {
        io::temporaryName(),               // another instance's, or a user's
        ".balistra-0a1b2c3d-99999-0.tmp",  // an older version's, of a process gone
        "datos.csv",
    };
    for (const std::string& name : kept) std::ofstream(folder.path() / name) << "x";
    for (const bool unnamed : {true, false}) {
        io::AtomicFile file(
            (folder.path() / "datos.csv").string(),
            unnamed ? io::systemFileOps() : Ops().open(openWithoutUnnamedFiles).ops);
        ASSERT_TRUE(file.write("new"));
        ASSERT_TRUE(file.commit());
        std::vector<std::string> expected = kept;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.names(), expected) << unnamed;
    }
    EXPECT_TRUE(io::isTemporaryName(io::temporaryName()));
    EXPECT_NE(io::temporaryName(), io::temporaryName());
}

// Where no new file may be made the old file is never written over in place (a kill
// would leave it half-written): the save is refused, the file left as it was, and the
// message says where it can be saved instead.
TEST(AtomicFile, RefusesToWriteOverAFileInPlace) {
    TempFolder folder;
    const fs::path target = folder.path() / "datos.csv";
    std::ofstream(target) << "an old and longer text";
    io::AtomicFile file(target.string(), Ops().open(openNoNewFile).ops);
    EXPECT_EQ(file.error(), io::WriteError::NoNewFile);
    EXPECT_FALSE(file.write("new"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(readFile(target), "an old and longer text");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"datos.csv"});
}

// In a sticky folder (as /tmp) a file of another user, writable for us, could only be
// written over in place: refused with its own reason, before any byte is written.
TEST(AtomicFile, RefusesAnotherUsersFileInAStickyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make a file another user's";
    TempFolder folder;
    fs::permissions(folder.path(), fs::perms::all | fs::perms::sticky_bit);
    const fs::path target = folder.path() / "datos.csv";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::all);
    ASSERT_EQ(::chown(target.c_str(), 65533, 65533), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
        io::AtomicFile file(target.string());
        file.write("new");
        file.commit();
        ::_exit(static_cast<int>(file.error()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(io::WriteError::StickyFolder));
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"datos.csv"});
    EXPECT_EQ(io::reasonText(io::WriteError::StickyFolder),
              "el archivo es de otro usuario, y en esa carpeta compartida solo su dueño puede "
              "reemplazarlo; guárdelo con otro nombre o en otra carpeta");
}

// What a replaced file carries, as `stat`, `getfacl` and `getfattr` print it before
// the save and after, on both paths (an unnamed file and a named one), in a folder on
// the disk and in one whose file system refuses access lists and extended attributes
// (where the writer's copy of them is refused, and the save goes on). Each row
// prepares the old file (F) in its folder (D) with a shell command.
struct Carried {
    const char* name;
    const char* prepare;
};
void PrintTo(const Carried& c, std::ostream* os) {
    *os << c.name;
}
class Carries : public testing::TestWithParam<std::tuple<Carried, bool, bool>> {};

std::string shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        out += "status " + std::to_string(::pclose(pipe));
    }
    return out;
}

TEST_P(Carries, WhatTheOldFileCarried) {
    const auto& [row, unnamed, bare] = GetParam();
    if (::geteuid() != 0 || shell("command -v getfacl getfattr >/dev/null") != "status 0")
        GTEST_SKIP() << "needs root (to give a file away) and the acl and attr tools";
    TempFolder folder(bare);
    if (bare && !folder.mounted())
        GTEST_SKIP() << "the system allows no file system to be mounted here";
    if (bare) {
        // The refusal is real: the file system takes neither.
        const std::string probe = "F='" + (folder.path() / "probe").string() +
                                  "'; touch \"$F\"; setfacl -m u:65534:r \"$F\" 2>&1; "
                                  "setfattr -n user.a -v 1 \"$F\" 2>&1; rm \"$F\"";
        const std::string refused = shell(probe);
        const auto at = refused.find("not supported");
        ASSERT_TRUE(at != std::string::npos &&
                    refused.find("not supported", at + 1) != std::string::npos)
            << refused;
    }
    const fs::path target = folder.path() / "datos.csv";
    const std::string where = "D='" + folder.path().string() + "' F='" + target.string() + "'; ";
    const std::string prepared = shell("exec 2>&1; " + where + "echo old > \"$F\"; " + row.prepare);
    // A file system without access lists or extended attributes (a tmpfs built without
    // them) cannot hold what the row gives the file; the writer's own test of such a
    // refusal is that the save still succeeds, below for every row it can prepare.
    if (prepared.find("not supported") != std::string::npos)
        GTEST_SKIP() << "the folder's file system refuses: " << prepared;
    ASSERT_EQ(prepared, "status 0");
    // The file a link leads to is the one replaced.
    const std::string real = fs::canonical(target).string();
    const std::string carried = "stat -c '%A %u %g %h' '" + real + "'; getfacl -pn '" + real +
                                "'; getfattr -dh -m - '" + real + "' 2>&1";
    const std::string before = shell(carried);
    const std::vector<std::string> names = folder.names();

    io::AtomicFile file(target.string(),
                        unnamed ? io::systemFileOps() : Ops().open(openWithoutUnnamedFiles).ops);
    ASSERT_TRUE(file.write("new\n"));
    ASSERT_TRUE(file.commit()) << io::reasonText(file.error());
    EXPECT_EQ(readFile(target), "new\n");
    if (fs::exists(folder.path() / "enlace-duro")) {
        // A hard link keeps the old bytes, as with any editor that saves by replacing;
        // the new file is a file of its own.
        EXPECT_EQ(readFile(folder.path() / "enlace-duro"), "old\n");
        EXPECT_EQ(shell(carried), std::string(before).replace(before.find(" 2\n"), 3, " 1\n"));
    } else {
        EXPECT_EQ(shell(carried), before);
    }
    EXPECT_EQ(folder.names(), names);
}

constexpr Carried kCarried[] = {
    {"Mode", "chmod 640 \"$F\""},
    {"SetGroupId", "chmod 2754 \"$F\""},
    {"OwnerAndGroup", "chown 65534:65533 \"$F\"; chmod 664 \"$F\""},
    {"AccessListWithANamedUserAndAMask", "setfacl -m u:65534:rw,g:65533:r,m:r \"$F\""},
    {"FolderDefaultAccessList", "rm \"$F\"; setfacl -d -m u:65534:rwx \"$D\"; echo old > \"$F\""},
    {"NoAccessListInAFolderWithADefaultOne", "setfacl -d -m u:65534:rwx \"$D\""},
    {"UserAttribute", "setfattr -n user.etiqueta -v 'de la clase' \"$F\""},
    {"AllOfThem",
     "chown 65534 \"$F\"; setfacl -m u:65533:rw,m:r \"$F\"; "
     "setfattr -n user.a -v 1 \"$F\"; chmod g+s \"$F\""},
    {"HardLink", "chmod 600 \"$F\"; ln \"$F\" \"$D/enlace-duro\""},
    {"SymbolicLink",
     "mv \"$F\" \"$D/real.csv\"; ln -s real.csv \"$F\"; "
     "setfacl -m u:65534:r \"$D/real.csv\"; chmod 604 \"$D/real.csv\""}};
// Where the file system keeps neither, what it does keep.
constexpr Carried kCarriedWithoutAccessLists[] = {
    {"Mode", "chmod 640 \"$F\""},
    {"SetGroupId", "chmod 2754 \"$F\""},
    {"OwnerAndGroup", "chown 65534:65533 \"$F\"; chmod 664 \"$F\""},
    {"HardLink", "chmod 600 \"$F\"; ln \"$F\" \"$D/enlace-duro\""},
    {"SymbolicLink",
     "mv \"$F\" \"$D/real.csv\"; ln -s real.csv \"$F\"; chmod 604 \"$D/real.csv\""}};

std::string carriesName(const testing::TestParamInfo<std::tuple<Carried, bool, bool>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "Unnamed" : "Named");
}
INSTANTIATE_TEST_SUITE_P(Table, Carries,
                         testing::Combine(testing::ValuesIn(kCarried), testing::Bool(),
                                          testing::Values(false)),
                         carriesName);
INSTANTIATE_TEST_SUITE_P(WithoutAccessListsOrAttributes, Carries,
                         testing::Combine(testing::ValuesIn(kCarriedWithoutAccessLists),
                                          testing::Bool(), testing::Values(true)),
                         carriesName);

// An attribute the user may read but not set (a `security.` one that root gave the
// file) is left out of the new file, and the save goes on with everything else.
TEST(AtomicFile, LeavesOutAnAttributeTheUserMayNotSet) {
    if (::geteuid() != 0 || shell("command -v getfattr setfattr >/dev/null") != "status 0")
        GTEST_SKIP() << "needs root (to give a file away) and the attr tools";
    for (const bool unnamed : {true, false}) {
        TempFolder folder;
        fs::permissions(folder.path(), fs::perms::all);
        const fs::path target = folder.path() / "datos.csv";
        const std::string f = "'" + target.string() + "'";
        const std::string prepared = shell("exec 2>&1; echo old > " + f + "; chown 65534:65534 " +
                                           f + "; setfattr -n security.etiqueta -v raiz " + f +
                                           "; setfattr -n user.a -v 1 " + f);
        if (prepared.find("not supported") != std::string::npos)
            GTEST_SKIP() << "the folder's file system refuses: " << prepared;
        ASSERT_EQ(prepared, "status 0");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
            io::AtomicFile file(target.string(), unnamed ? io::systemFileOps()
                                                         : Ops().open(openWithoutUnnamedFiles).ops);
            file.write("new\n");
            ::_exit(file.commit() ? 0 : 100 + static_cast<int>(file.error()));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << unnamed;
        EXPECT_EQ(readFile(target), "new\n") << unnamed;
        EXPECT_EQ(shell("getfattr -d -m - --absolute-names " + f),
                  "# file: " + target.string() + "\nuser.a=\"1\"\n\nstatus 0")
            << unnamed;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"datos.csv"}) << unnamed;
    }
}

// Root saving over a user's file leaves it the user's.
TEST(AtomicFile, KeepsTheOwnerOfAReplacedFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    for (const bool unnamed : {true, false}) {
        TempFolder folder;
        const fs::path target = folder.path() / "datos.csv";
        std::ofstream(target) << "old";
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        io::AtomicFile file(target.string(), unnamed ? io::systemFileOps()
                                                     : Ops().open(openWithoutUnnamedFiles).ops);
        ASSERT_TRUE(file.write("new"));
        ASSERT_TRUE(file.commit());
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << unnamed;
        EXPECT_EQ(st.st_gid, 65534u) << unnamed;
    }
}

TEST(AtomicFile, ReplacesTheFileALinkLeadsToAndKeepsItsPermissions) {
    TempFolder folder;
    const fs::path real = folder.path() / "real.csv", link = folder.path() / "link.csv";
    std::ofstream(real) << "old";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    io::AtomicFile file(link.string());
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"link.csv", "real.csv"}));
}

// The form tells the user, once, naming the file; a cancel leaves no file and says
// nothing.
class CancellingServices : public formscript::RecordingServices {
  public:
    bool progress(std::uint64_t, std::uint64_t) override { return false; }
};

TEST(SaveData, FailureIsShownAndCancelLeavesNothing) {
    TempFolder folder;
    formscript::ModelDriver driver;
    const std::string dir = folder.path().string();
    EXPECT_EQ(run(driver, "click cmdcalcular\nexport data " + dir + "\ndump messages"),
              "messages=1\nmessage.1=Error|No se pudo guardar el archivo «" + dir +
                  "».\\r\\nMotivo: ese nombre es el de una carpeta.\n");

    CancellingServices services;
    window::Form1 form(services);
    form.start();
    form.click(form.c.cmdcalcular);
    form.saveData(dir + "/datos.csv");
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
    EXPECT_TRUE(services.messages.empty());
}

// A save that a binding wrote itself and that failed is told as the form tells its
// own: the same message, once; a cancel, or no failure, says nothing. The focus stays.
TEST(SaveFailed, TellsItAsTheFormsOwnSave) {
    TempFolder folder;
    const std::string missing = (folder.path() / "gone" / "datos.csv").string();
    formscript::RecordingServices own, told;
    window::Form1 saving(own), binding(told);
    for (window::Form1* form : {&saving, &binding}) {
        form->start();
        form->click(form->c.cmdcalcular);
    }
    saving.saveData(missing);
    binding.saveFailed(missing, io::WriteError::NoFolder);
    ASSERT_EQ(own.messages.size(), 1u);
    EXPECT_EQ(told.messages, own.messages);
    EXPECT_EQ(binding.messagesShown(), 1);
    EXPECT_EQ(binding.focus(), &binding.c.cmdcalcular);

    const struct {
        io::WriteError reason;
        const char* message;  // empty: none
    } cases[] = {
        {io::WriteError::None, ""},
        {io::WriteError::Cancelled, ""},
        {io::WriteError::NoSpace,
         "Error|No se pudo guardar el archivo «grafica.png».\r\nMotivo: el disco está lleno."},
        {io::WriteError::Other,
         "Error|No se pudo guardar el archivo «grafica.png».\r\nMotivo: el "
         "sistema no pudo escribirlo."},
        {io::WriteError::NotRegular,
         "Error|No se pudo guardar el archivo «grafica.png».\r\nMotivo: ese nombre no es el "
         "de un archivo, sino el de un dispositivo u otro objeto especial del sistema, que no "
         "se reemplaza."},
    };
    for (const auto& c : cases) {
        told.messages.clear();
        binding.saveFailed("grafica.png", c.reason);
        if (*c.message)
            EXPECT_EQ(told.messages, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(told.messages.empty()) << static_cast<int>(c.reason);
    }
}

}  // namespace
