// Catalog load (a reload, and a first load) against pugixml's bare parse (and
// against that parse plus one visit of every node), definition reload, the
// type-list queries of a window activation and the queries of a tree click, on
// synthetic catalogs of 300, 3,000 and 10,000 articles; then the memory a load
// needs at its peak and keeps afterwards, and a check of the targets. The load
// reads its articles on as many threads as the machine runs (QThreadPool's
// ideal count): run it under taskset to see it on fewer cores.
#include "catalog/catalogconfig.h"
#include "catalog/catalogxml.h"
#include "catalog/txmlcatalog.h"
#include "syntheticcatalog.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

#include <cstdio>
#include <memory>

namespace {

constexpr int sizes[] = { 300, 3000, 10000 };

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

// A catalog loaded once per size, for the benchmarks that need one.
TXMLCatalog &loaded(int articles)
{
    static QMap<int, TXMLCatalog *> instances;
    TXMLCatalog *&catalog = instances[articles];
    if (!catalog) {
        catalog = new TXMLCatalog;
        setUp(*catalog);
        catalog->setCatalogFile(catalogs().paths.value(articles));
    }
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
    if (catalog.lensCounter() != articles)
        state.SkipWithError("the catalog did not load whole");
    state.SetBytesProcessed(state.iterations() * catalogs().bytes.value(articles));
    state.counters["articles"] = articles;
}

// The load the fitter waits for when the program starts: into a component
// that holds no catalog yet, so no earlier catalog is freed on the way. Making
// and discarding the component is not timed.
void BM_CatalogFirstLoad(benchmark::State &state)
{
    const int articles = int(state.range(0));
    const QString path = catalogs().paths.value(articles);
    int loadedTypes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = std::make_unique<TXMLCatalog>();
        setUp(*catalog);
        state.ResumeTiming();
        catalog->setCatalogFile(path);
        state.PauseTiming();
        loadedTypes = catalog->lensCounter();
        catalog.reset();
        state.ResumeTiming();
    }
    if (loadedTypes != articles)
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

// The parse plus one visit of every node and attribute and nothing else: what
// any reader of the parsed document pays before it does any work of its own.
void BM_PugixmlParseAndVisit(benchmark::State &state)
{
    const int articles = int(state.range(0));
    const QString path = catalogs().paths.value(articles);
    for (auto _ : state) {
        pugi::xml_document document;
        if (!CatalogXml::load(path, document))
            state.SkipWithError("parse failed");
        size_t touched = 0;
        CatalogXml::walk(
            document,
            [&](const pugi::xml_node &node) {
                touched += size_t(node.name()[0]);
                for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
                    touched += size_t(a.value()[0]);
                return true;
            },
            [] {});
        benchmark::DoNotOptimize(touched);
    }
}

void BM_DefinitionReload(benchmark::State &state)
{
    TXMLCatalog &catalog = loaded(10000);
    const QString path = QStringLiteral(ORBA_DATA_DIR "/datafields.xml");
    for (auto _ : state)
        catalog.setDefinitionFile(path);
    if (catalog.dataFields().isEmpty())
        state.SkipWithError("no definitions");
}

void BM_WindowActivationTypeLists(benchmark::State &state)
{
    TXMLCatalog &catalog = loaded(10000);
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
    TXMLCatalog &catalog = loaded(10000);
    // The last article: the queries search from the first.
    const QString name = catalog.lensTypes().last().Name;
    QStringList materials;
    for (auto _ : state) {
        catalog.GetMaterialsOfArticle(name, materials);
        benchmark::DoNotOptimize(catalog.IndexOfArticle(name));
    }
}

// At least a second each, so that the largest catalog is timed more than
// two or three times.
BENCHMARK(BM_CatalogLoad)->Arg(300)->Arg(3000)->Arg(10000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogFirstLoad)->Arg(300)->Arg(3000)->Arg(10000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)->Arg(300)->Arg(3000)->Arg(10000)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParseAndVisit)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(10000)
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefinitionReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowActivationTypeLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeClickQueries)->Unit(benchmark::kMicrosecond);

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Memory
{
    size_t peak = 0;
    size_t retained = 0;
};

// Heap that one load of a fresh catalog needs at its highest (sampled at
// every progress message, the last of which come while the parsed document
// is still held) and keeps once it has returned.
Memory measureLoad(const QString &path)
{
    malloc_trim(0);
    const size_t before = heapInUse();
    size_t highest = before;
    Memory memory;
    {
        TXMLCatalog catalog;
        setUp(catalog);
        QObject::connect(&catalog, &TXMLCatalog::OnLoad, [&] { highest = std::max(highest, heapInUse()); });
        QObject::connect(
            &catalog, &TXMLCatalog::AfterOpen, [&] { highest = std::max(highest, heapInUse()); });
        catalog.setCatalogFile(path);
        memory.retained = heapInUse() - before;
        memory.peak = highest - before;
    }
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

} // namespace

int main(int argc, char **argv)
{
    // Large blocks stay on the heap and freed memory is kept: otherwise each
    // run maps the 40 MB file buffer afresh, and the kernel's page faulting,
    // not the code under test, decides the figures of the largest catalog.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    catalogs();
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);

    std::printf("\nMemory of one load (heap bytes):\n");
    for (int articles : sizes) {
        const Memory memory = measureLoad(catalogs().paths.value(articles));
        const double file = double(catalogs().bytes.value(articles));
        std::printf("  %5d articles: file %9.0f, peak %10zu (%.2f x file), retained %10zu (%.2f x file) %s\n",
            articles, file, memory.peak, memory.peak / file, memory.retained, memory.retained / file,
            memory.retained <= file ? "ok" : "OVER TARGET");
    }

    auto time = [&](const char *name, int articles) {
        const auto it = recorder.times.find(std::string(name) + "/" + std::to_string(articles));
        return it == recorder.times.end() ? 0.0 : it->second;
    };
    if (time("BM_CatalogLoad", 300) > 0 && time("BM_CatalogLoad", 3000) > 0) {
        const double growth = time("BM_CatalogLoad", 3000) / time("BM_CatalogLoad", 300);
        std::printf("\nLoad time 3,000 / 300 articles: %.2f (target at most 12) %s\n", growth,
            growth <= 12 ? "ok" : "OVER TARGET");
    }
    for (int articles : sizes) {
        const double load = time("BM_CatalogLoad", articles);
        const double firstLoad = time("BM_CatalogFirstLoad", articles);
        const double parse = time("BM_PugixmlParse", articles);
        const double visit = time("BM_PugixmlParseAndVisit", articles);
        if (load <= 0 || parse <= 0)
            continue;
        std::printf("Load / bare parse, %5d articles: %.2f (target at most 2) %s", articles, load / parse,
            load / parse <= 2 ? "ok" : "OVER TARGET");
        if (firstLoad > 0)
            std::printf("; first load: %.2f", firstLoad / parse);
        if (visit > 0)
            std::printf("; parse and visit alone: %.2f", visit / parse);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
