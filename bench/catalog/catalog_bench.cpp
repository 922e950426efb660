// Catalog load against pugixml's bare parse of the same file, definition
// reload, the type-list queries of a window activation and the queries of a
// tree click, on synthetic catalogs of 300, 750 and 3,000 articles and on the
// shipped catalog; then the memory of one load, each in a fresh process, and a
// check of the targets. Run it on one core: taskset -c 0.
#include "catalog/catalogconfig.h"
#include "catalog/txmlcatalog.h"
#include "syntheticcatalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>

namespace {

constexpr int sizes[] = { 300, 750, 3000 };
constexpr int shippedCatalog = 0; // the size argument that stands for the shipped catalog

struct Catalogs
{
    QTemporaryDir dir;
    QMap<int, QString> paths;
    QMap<int, qint64> bytes;

    Catalogs()
    {
        for (int articles : sizes) {
            const QString path = dir.filePath(QStringLiteral("Catalog-%1.XML").arg(articles));
            QFile file(path);
            const QByteArray content = SyntheticCatalog::generate(articles);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                std::abort();
            paths.insert(articles, path);
            bytes.insert(articles, content.size());
        }
        const QString shipped = QStringLiteral(ORBA_DATA_DIR "/Catalog.XML");
        paths.insert(shippedCatalog, shipped);
        bytes.insert(shippedCatalog, QFile(shipped).size());
    }
};

Catalogs &catalogs()
{
    static Catalogs instance;
    return instance;
}

void setUp(TXMLCatalog &catalog)
{
    catalog.setNavigationRoot(CatalogConfig::navigationRoot());
    catalog.setUnvalidTypes(CatalogConfig::unvalidTypes());
    catalog.setValidFolders(CatalogConfig::validFolders());
    catalog.setSeparator(u'.');
}

// The largest catalog, loaded once, for the benchmarks that need one.
TXMLCatalog &largest()
{
    static TXMLCatalog *catalog = [] {
        auto *loaded = new TXMLCatalog;
        setUp(*loaded);
        loaded->setCatalogFile(catalogs().paths.value(sizes[std::size(sizes) - 1]));
        return loaded;
    }();
    return *catalog;
}

void BM_CatalogLoad(benchmark::State &state)
{
    const int articles = int(state.range(0));
    const QString path = catalogs().paths.value(articles);
    TXMLCatalog catalog;
    setUp(catalog);
    for (auto _ : state)
        catalog.setCatalogFile(path);
    if (articles != shippedCatalog && catalog.lensCounter() != articles)
        state.SkipWithError("the catalog did not load whole");
    state.SetBytesProcessed(state.iterations() * catalogs().bytes.value(articles));
}

void BM_PugixmlParse(benchmark::State &state)
{
    const int articles = int(state.range(0));
    const QByteArray path = catalogs().paths.value(articles).toLocal8Bit();
    constexpr unsigned flags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi
        | pugi::parse_declaration | pugi::parse_doctype;
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(path.constData(), flags))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(state.iterations() * catalogs().bytes.value(articles));
}

void BM_DefinitionReload(benchmark::State &state)
{
    TXMLCatalog &catalog = largest();
    const QString path = QStringLiteral(ORBA_DATA_DIR "/datafields.xml");
    for (auto _ : state)
        catalog.setDefinitionFile(path);
    if (catalog.dataFields().isEmpty())
        state.SkipWithError("no definitions");
}

void BM_WindowActivationTypeLists(benchmark::State &state)
{
    TXMLCatalog &catalog = largest();
    const QStringList excluded = CatalogConfig::rgpFilter();
    QStringList rigid;
    QStringList soft;
    for (auto _ : state) {
        catalog.GetLensTypesOfVariation(
            rigid, QStringLiteral("hard"), QStringLiteral("RT"), QString(), excluded);
        catalog.GetLensTypes(soft, QStringLiteral("soft"), QString(), excluded);
    }
    state.counters["rigid"] = double(rigid.size());
    state.counters["soft"] = double(soft.size());
}

void BM_TreeClickQueries(benchmark::State &state)
{
    TXMLCatalog &catalog = largest();
    // The last article: the queries search from the first.
    const QString name = catalog.lensTypes().last().Name;
    QStringList materials;
    for (auto _ : state) {
        catalog.GetMaterialsOfArticle(name, materials);
        benchmark::DoNotOptimize(catalog.IndexOfArticle(name));
    }
}

BENCHMARK(BM_CatalogLoad)
    ->Arg(shippedCatalog)
    ->Arg(300)
    ->Arg(750)
    ->Arg(3000)
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)
    ->Arg(shippedCatalog)
    ->Arg(300)
    ->Arg(750)
    ->Arg(3000)
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefinitionReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowActivationTypeLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeClickQueries)->Unit(benchmark::kMicrosecond);

// A field of /proc/self/status in bytes.
size_t statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field))
            return size_t(line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toULongLong())
                * 1024;
    }
    return 0;
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

constexpr const char *measureOption = "--measure-load=";

// One load in this process, which does nothing else: the rise of the
// process's high-water mark over what it held before, and the heap the model
// keeps afterwards. Printed as two numbers. The shipped catalog is loaded
// once before: the locale and collation data that the first load of a
// process maps (about 1.5 MB, whatever the catalog) are no part of a load.
int measureLoad(const QString &path)
{
    {
        TXMLCatalog first;
        setUp(first);
        first.setCatalogFile(QStringLiteral(ORBA_DATA_DIR "/Catalog.XML"));
    }
    TXMLCatalog catalog;
    setUp(catalog);
    malloc_trim(0);
    const size_t heapBefore = heapInUse();
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return 1;
    clearRefs.close();
    const size_t residentBefore = statusBytes("VmRSS:");
    catalog.setCatalogFile(path);
    const size_t peak = statusBytes("VmHWM:") - residentBefore;
    std::printf("%zu %zu\n", peak, heapInUse() - heapBefore);
    return catalog.lensCounter() > 0 ? 0 : 1;
}

struct Memory
{
    double peak = 0;
    double retained = 0;
};

// The memory of one load, measured in a fresh process.
Memory memoryOfLoad(const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QLatin1StringView(measureOption) + path });
    Memory memory;
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return memory;
    const QList<QByteArray> numbers = child.readAllStandardOutput().trimmed().split(' ');
    memory.peak = numbers.value(0).toDouble();
    memory.retained = numbers.value(1).toDouble();
    return memory;
}

// Keeps each benchmark's time per iteration for the target check: with
// repetitions, their median.
class Recorder : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The aggregates come after the repetitions they sum up, so a
        // median replaces the single times.
        for (const Run &run : runs) {
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                times[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

const char *verdict(bool met)
{
    return met ? "ok" : "OVER TARGET";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 2 && std::strncmp(argv[1], measureOption, std::strlen(measureOption)) == 0)
        return measureLoad(QString::fromLocal8Bit(argv[1] + std::strlen(measureOption)));

    benchmark::Initialize(&argc, argv);
    catalogs();
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    auto time = [&](const char *name, int articles) {
        const auto it = recorder.times.find(std::string(name) + "/" + std::to_string(articles));
        return it == recorder.times.end() ? 0.0 : it->second;
    };
    std::printf(
        "\nTargets (load at most 4 x bare parse; peak at most 4 x file; retained at most the file):\n");
    for (int articles : { shippedCatalog, 300, 750, 3000 }) {
        const double file = double(catalogs().bytes.value(articles));
        const Memory memory = memoryOfLoad(catalogs().paths.value(articles));
        if (articles == shippedCatalog)
            std::printf("  shipped catalog (for the record), file %9.0f:", file);
        else
            std::printf("  %5d articles, file %9.0f:", articles, file);
        const double load = time("BM_CatalogLoad", articles);
        const double parse = time("BM_PugixmlParse", articles);
        if (load > 0 && parse > 0)
            std::printf(" load / parse %.2f %s;", load / parse,
                articles == shippedCatalog ? "" : verdict(load / parse <= 4));
        std::printf(" peak %.2f x file %s; retained %.2f x file %s\n", memory.peak / file,
            articles == shippedCatalog ? "" : verdict(memory.peak <= 4 * file), memory.retained / file,
            articles == shippedCatalog ? "" : verdict(memory.retained <= file));
    }
    if (time("BM_CatalogLoad", 300) > 0 && time("BM_CatalogLoad", 3000) > 0) {
        const double growth = time("BM_CatalogLoad", 3000) / time("BM_CatalogLoad", 300);
        std::printf(
            "  load time 3,000 / 300 articles: %.2f (target at most 12) %s\n", growth, verdict(growth <= 12));
    }
    benchmark::Shutdown();
    return 0;
}
