// Writes the synthetic cemetery the map benchmarks measure on, in Lambert-93 (EPSG:2154):
//   divisions.shp  100 divisions (CODE A .. CV, NB_EMPL), 20 across and 5 down, each turned a
//                  little about its centre;
//   plots.shp      50,000 plots of 1.2 m x 2.5 m, 500 a division in 25 rows of 20, numbered
//                  NUM_EMPL "<division>-<row>-<column>", with OCCUPATION (0 free, 1 occupied,
//                  2 reserved) and DUREE (the concession's years, 0 for a free plot).
// The numbers come from a fixed seed and a generator of our own, and the DBF header carries a
// fixed date, so every run writes the same bytes and figures compare from run to run.
// With --scale=N the divisions are N times as many across and down (N x N times the plots:
// 800,000 for N = 4), laid out the same way, for the figures of a large site.
//   kalmora_bench_cemetery [--scale=N] FOLDER     ends 0 once both layers are written, 1 on
//   any failure
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int kDivisionColumns = 20, kDivisionRows = 5;
constexpr int kPlotColumns = 20, kPlotRows = 25;
constexpr double kCentreX = 650000, kCentreY = 6860000;
constexpr double kDivisionPitchX = 39.5, kDivisionPitchY = 81;
constexpr double kPlotPitchX = 1.8, kPlotPitchY = 3.1, kPlotWidth = 1.2, kPlotDepth = 2.5;
constexpr double kMargin = 0.3; // between a division's edge and its outer plots
constexpr double kDivisionWidth = kPlotColumns * kPlotPitchX;
constexpr double kDivisionDepth = kPlotRows * kPlotPitchY;
constexpr double kPi = 3.14159265358979323846;
constexpr std::uint64_t kSeed = 0x4b414c4d4f5241; // fixed: the same cemetery on every run

// splitmix64: the standard distributions may differ from one library to the next, this does not.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * 0x1.0p-53; } // [0, 1)
    double between(double low, double high) { return low + (high - low) * uniform(); }

private:
    std::uint64_t state_;
};

// A, B, .. Z, AA, AB, .. as spreadsheet columns.
std::string divisionCode(int index) {
    std::string code;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        code.insert(code.begin(), char('A' + (n - 1) % 26));
    return code;
}

std::string plotNumber(const std::string& division, int row, int column) {
    char text[32];
    std::snprintf(text, sizeof text, "%s-%02d-%02d", division.c_str(), row + 1, column + 1);
    return text;
}

// Millimetres, as a surveyor's file holds them.
double toMillimetre(double v) {
    return std::round(v * 1000) / 1000;
}

// A division's place: its centre and its turn.
struct Placement {
    double x, y, cosine, sine;
    void apply(double u, double v, double& x_out, double& y_out) const {
        x_out = toMillimetre(x + u * cosine - v * sine);
        y_out = toMillimetre(y + u * sine + v * cosine);
    }
};

// The rectangle [u0, u1] x [v0, v1] of a division's own axes, outer ring clockwise as the
// shapefile wants it.
OGRPolygon rectangle(const Placement& at, double u0, double v0, double u1, double v1) {
    OGRLinearRing ring;
    const double corners[5][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    for (const auto& c : corners) {
        double x, y;
        at.apply(c[0], c[1], x, y);
        ring.addPoint(x, y);
    }
    OGRPolygon polygon;
    polygon.addRing(&ring);
    return polygon;
}

struct Layers {
    GDALDataset* divisionsFile = nullptr;
    GDALDataset* plotsFile = nullptr;
    OGRLayer* divisions = nullptr;
    OGRLayer* plots = nullptr;
    ~Layers() {
        GDALClose(plotsFile);
        GDALClose(divisionsFile);
    }
};

bool addField(OGRLayer* layer, const char* name, OGRFieldType type, int width) {
    OGRFieldDefn field(name, type);
    field.SetWidth(width);
    return layer->CreateField(&field) == OGRERR_NONE;
}

OGRLayer* createLayer(GDALDriver* driver, const std::filesystem::path& file, const char* name,
                      OGRSpatialReference& lambert93, GDALDataset*& dataset) {
    dataset = driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset)
        return nullptr;
    // A fixed date in the DBF header: otherwise the day of the run changes the file.
    const char* options[] = {"DBF_DATE_LAST_UPDATE=2026-01-01", "SPATIAL_INDEX=NO", nullptr};
    return dataset->CreateLayer(name, &lambert93, wkbPolygon, const_cast<char**>(options));
}

bool write(const std::filesystem::path& folder, int scale) {
    const int divisionColumns = kDivisionColumns * scale, divisionRows = kDivisionRows * scale;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        return false;
    OGRSpatialReference lambert93;
    if (lambert93.importFromEPSG(2154) != OGRERR_NONE)
        return false;
    lambert93.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

    Layers out;
    out.divisions =
        createLayer(driver, folder / "divisions.shp", "divisions", lambert93, out.divisionsFile);
    out.plots = createLayer(driver, folder / "plots.shp", "plots", lambert93, out.plotsFile);
    if (!out.divisions || !out.plots)
        return false;
    if (!addField(out.divisions, "CODE", OFTString, 4) ||
        !addField(out.divisions, "NB_EMPL", OFTInteger, 5) ||
        !addField(out.plots, "NUM_EMPL", OFTString, 12) ||
        !addField(out.plots, "OCCUPATION", OFTInteger, 1) ||
        !addField(out.plots, "DUREE", OFTInteger, 2))
        return false;

    Random random(kSeed);
    const int durations[] = {0, 5, 15, 30, 50};
    for (int row = 0; row < divisionRows; ++row) {
        for (int column = 0; column < divisionColumns; ++column) {
            const std::string code = divisionCode(row * divisionColumns + column);
            const double turn = random.between(-1.75, 1.75) * kPi / 180;
            const Placement at{kCentreX + (column - (divisionColumns - 1) / 2.0) * kDivisionPitchX +
                                   random.between(-0.5, 0.5),
                               kCentreY + ((divisionRows - 1) / 2.0 - row) * kDivisionPitchY +
                                   random.between(-0.5, 0.5),
                               std::cos(turn), std::sin(turn)};
            const double left = -kDivisionWidth / 2, top = kDivisionDepth / 2;

            OGRFeature division(out.divisions->GetLayerDefn());
            division.SetField("CODE", code.c_str());
            division.SetField("NB_EMPL", kPlotColumns * kPlotRows);
            const OGRPolygon outline = rectangle(at, left, -top, -left, top);
            division.SetGeometry(&outline);
            if (out.divisions->CreateFeature(&division) != OGRERR_NONE)
                return false;

            for (int plotRow = 0; plotRow < kPlotRows; ++plotRow) {
                for (int plotColumn = 0; plotColumn < kPlotColumns; ++plotColumn) {
                    const double u0 = left + kMargin + plotColumn * kPlotPitchX;
                    const double v1 = top - kMargin - plotRow * kPlotPitchY;
                    // One plot in five free, seven occupied, one reserved.
                    const double draw = random.uniform();
                    const int occupation = draw < 0.2 ? 0 : draw < 0.9 ? 1 : 2;
                    const int duration = occupation == 0 ? 0 : durations[random.next() % 5];
                    OGRFeature plot(out.plots->GetLayerDefn());
                    plot.SetField("NUM_EMPL", plotNumber(code, plotRow, plotColumn).c_str());
                    plot.SetField("OCCUPATION", occupation);
                    plot.SetField("DUREE", duration);
                    const OGRPolygon shape =
                        rectangle(at, u0, v1 - kPlotDepth, u0 + kPlotWidth, v1);
                    plot.SetGeometry(&shape);
                    if (out.plots->CreateFeature(&plot) != OGRERR_NONE)
                        return false;
                }
            }
        }
    }
    return true;
}

void removeLayers(const std::filesystem::path& folder) {
    std::error_code ignored;
    for (const char* stem : {"plots", "divisions"})
        for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            std::filesystem::remove(folder / (std::string(stem) + ext), ignored);
}

} // namespace

int main(int argc, char** argv) {
    const char* usage = "Usage : kalmora_bench_cemetery [--scale=N] DOSSIER\n"
                        "Écrit le cimetière de mesure (plots.shp, divisions.shp) dans DOSSIER ;\n"
                        "avec --scale=N, N x N fois ses divisions (N de 1 à 8).\n"
                        "Exemple : kalmora_bench_cemetery build/bench-data\n";
    if (argc == 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    int scale = 1;
    if (argc == 3 && !std::strncmp(argv[1], "--scale=", 8)) {
        char* end = nullptr;
        const long n = std::strtol(argv[1] + 8, &end, 10);
        if (*end || n < 1 || n > 8) {
            std::fprintf(stderr, "Échelle invalide : %s\n%s", argv[1] + 8, usage);
            return 2;
        }
        scale = int(n);
        argv[1] = argv[2];
        argc = 2;
    }
    // An option is never taken for the folder to write into.
    if (argc == 2 && argv[1][0] == '-') {
        std::fprintf(stderr, "Option inconnue : %s\n%s", argv[1], usage);
        return 2;
    }
    if (argc != 2) {
        std::fputs(usage, stderr);
        return 1;
    }
    const std::filesystem::path folder(argv[1]);
    // The folder may stand where others write (/tmp): what is written is the user's alone, and
    // neither a link planted under its name nor a folder of another user is written into.
    umask(077);
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(folder, error))) {
        std::fprintf(stderr, "Dossier %s refusé : c'est un lien symbolique\n", argv[1]);
        return 1;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "Dossier %s impossible à créer : %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH))) {
        std::fprintf(stderr,
                     "Dossier %s refusé : il doit être un dossier à vous que nul autre ne peut "
                     "écrire\n",
                     argv[1]);
        return 1;
    }
    // The driver adds to a shapefile already there: start from none, and leave none half
    // written for a benchmark to measure on.
    removeLayers(folder);
    GDALAllRegister();
    if (!write(folder, scale)) {
        std::fprintf(stderr, "Cimetière de mesure non écrit dans %s : %s\n", argv[1],
                     CPLGetLastErrorMsg());
        removeLayers(folder);
        return 1;
    }
    return 0;
}
