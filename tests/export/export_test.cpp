// Taking what was calculated out of the window: the trajectory's CSV rows are the
// points the trace drew, the files of the default launch match their golden copies,
// a file is written whole or not at all, and each command is offered only when there
// is something to take.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
    ~TempFolder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(path_))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    fs::path path_;
};

// ---------------------------------------------------------------------------------------------
// The CSV's rows are the drawn points.

struct Launch {
    const char* name;
    const char* script;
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
            header = line != "n;t (s);X (m);Y (m);roja";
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
        calc::summaryRows(form.c), *form.lastTrace(), form.dibu.points(),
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
    // The coordinates are the single-precision ones the trace drew with, written in
    // the window's number text.
    const auto point = [](const std::vector<std::string>& f) {
        return plot::Point{static_cast<float>(numtext::read(f[2]).value),
                           static_cast<float>(numtext::read(f[3]).value)};
    };
    EXPECT_EQ(point(first).x, form.dibu.first()->x);
    EXPECT_EQ(point(first).y, form.dibu.first()->y);
    EXPECT_EQ(point(last).x, form.dibu.last()->x);
    EXPECT_EQ(point(last).y, form.dibu.last()->y);
    EXPECT_EQ(first[0], "0");
    EXPECT_EQ(first[1], "0");
}

INSTANTIATE_TEST_SUITE_P(
    Launches, CsvRows,
    testing::Values(Launch{"Default", "click cmdcalcular"},
                    Launch{"BelowTheGroundLine", "fill txtry0 -10\nclick cmdcalcular"},
                    Launch{"MinuteLongFlight", "fill txtvinicial 340\nclick cmdcalcular"},
                    // Beyond 3,000,000 points the trace draws an even subset.
                    Launch{"LongFlightSubset", "fill txtvinicial 30000\nclick cmdcalcular"}),
    [](const testing::TestParamInfo<Launch>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The files of the default launch. To renew a golden file after a deliberate change:
//   printf 'click cmdcalcular\nexport data tests/export/default.csv\n' |
//   build/tools/formscript/formscript

TEST(Golden, DefaultLaunchGivesTheCheckedInCsvAndSvg) {
    formscript::ModelDriver driver;
    run(driver, "click cmdcalcular");
    const fs::path here = BALISTRA_EXPORT_GOLDEN;
    EXPECT_EQ(driver.form().dataCsv(), readFile(here / "default.csv"));
    EXPECT_EQ(driver.form().plotSvg(), readFile(here / "default.svg"));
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

struct Fault {
    const char* name;
    io::FileOps ops;
    // What the target is before: "file" (an old file), "folder", "dangling" (a link
    // to nothing) or "nofolder" (in a folder that does not exist).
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
    if (target_kind == "file") std::ofstream(target) << "old";
    if (target_kind == "folder") fs::create_directory(target);
    if (target_kind == "dangling") fs::create_symlink(folder.path() / "nothing", target);
    if (target_kind == "nofolder") target = folder.path() / "gone" / "datos.csv";
    const std::vector<std::string> before = folder.names();

    io::AtomicFile file(target.string(), f.ops);
    file.write(std::string(3 << 20, 'x'));  // more than one buffer
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.error(), f.error);
    EXPECT_EQ(io::reasonText(file.error()), f.reason);
    EXPECT_EQ(folder.names(), before);
    if (target_kind == "file") {
        EXPECT_EQ(readFile(target), "old");
    }
}

const io::FileOps& real = io::systemFileOps();
INSTANTIATE_TEST_SUITE_P(
    Table, Faults,
    testing::Values(Fault{"FolderNotWritable",
                          {failingOpen, real.write, real.fsync, real.rename},
                          "file",
                          io::WriteError::Permission,
                          "no hay permiso para escribir en esa carpeta o archivo"},
                    Fault{"DiskFull",
                          {real.open, failingWrite, real.fsync, real.rename},
                          "file",
                          io::WriteError::NoSpace,
                          "el disco está lleno"},
                    Fault{"SyncFails",
                          {real.open, real.write, failingSync, real.rename},
                          "file",
                          io::WriteError::Other,
                          "el sistema no pudo escribirlo"},
                    Fault{"TargetVanishesBeforeTheRename",
                          {real.open, real.write, real.fsync, failingRename},
                          "file",
                          io::WriteError::NoFolder,
                          "la carpeta no existe"},
                    Fault{"TargetIsAFolder", real, "folder", io::WriteError::IsFolder,
                          "ese nombre es el de una carpeta"},
                    Fault{"DanglingLink", real, "dangling", io::WriteError::DanglingLink,
                          "es un enlace que no lleva a ningún archivo"},
                    Fault{"FolderDoesNotExist", real, "nofolder", io::WriteError::NoFolder,
                          "la carpeta no existe"}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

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
