// Micro-benchmarks of the menu model on the real window definition: reading it, building the
// records, line reduction, the shortcut rule, the choosing rule and the reading of every menu (the
// answer key's, without its pictures and JSON). The definition and the files
// it names are read from disk once; every benchmark works on them in memory, as the programs do
// with their resources. Each benchmark first checks that the model is in the state it is meant to
// measure, so that a changed definition cannot leave it timing nothing.
#include "menu/definition_reader.h"
#include "menu/line_reduction.h"
#include "menu/main_menu.h"
#include "menu/menu_loader.h"
#include "menu/menu_reading.h"
#include "menu/shortcut_text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using menu::TMainMenu;
using menu::TMenuItem;

namespace {

constexpr int kRecords = 328;

std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts what the rules tell the menu's observer, so that a benchmark can check that the rule it
// times did its work.
struct CountingObserver : menu::MenuObserver {
    void RowChanged(TMenuItem&) override { ++rows; }
    void RowsChanged(TMenuItem&) override { ++structures; }
    void ItemChosen(TMenuItem&) override { ++chosen; }
    long rows = 0;
    long structures = 0;
    long chosen = 0;
};

class Fixture {
public:
    Fixture() : text_(fileText(BENCH_DEFINITION_FILE)), overlay_(fileText(BENCH_IMAGE_OVERLAY_FILE))
    {
        for (const char* name : {"key.bmp", "expandall.bmp", "collapseall.bmp", "menuimages.il"}) {
            const std::string bytes = fileText(std::string(BENCH_GENERATED_DIR) + "/" + name);
            files_[name] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        }
        definition_ = read();
        menuNode_ = findMenuNode(definition_);
    }

    // The named files from memory, lent as the programs lend them out of their resources.
    menu::DefinitionFiles files() const
    {
        return [this](const std::string& name) -> std::optional<menu::DefinitionBytes> {
            const auto it = files_.find(name);
            if (it == files_.end())
                return std::nullopt;
            return menu::DefinitionBytes::Lent(it->second.data(), it->second.size());
        };
    }

    menu::Definition read() const { return menu::ReadDefinition(text_, "form32.dfm", files()); }
    void applyOverlay(menu::Definition& definition) const
    {
        menu::ApplyOverlay(definition, overlay_, "TFORM32.inherited", files());
    }

    // The main menu as the window builds it: the records, then the bar's line reduction.
    std::unique_ptr<TMainMenu> build() const
    {
        auto mainMenu = std::make_unique<TMainMenu>();
        menu::LoadMainMenu(definition_, *menuNode_, *mainMenu);
        mainMenu->BuildMenuBar();
        return mainMenu;
    }

    const menu::Definition& definition() const { return definition_; }
    const menu::DefinitionNode& menuNode() const { return *menuNode_; }

    static const menu::DefinitionNode* findMenuNode(const menu::Definition& definition)
    {
        for (const auto& child : definition.root->children)
            if (child->className == "TMainMenu")
                return child.get();
        throw std::runtime_error("the definition holds no main menu");
    }

private:
    std::string text_;
    std::string overlay_;
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
    menu::Definition definition_;
    const menu::DefinitionNode* menuNode_ = nullptr;
};

// A benchmark that finds the model not in the state it measures: the run ends with exit code 1.
bool failed = false;

void fail(benchmark::State& state, const char* message)
{
    failed = true;
    state.SkipWithError(message);
}

const Fixture& fixture()
{
    static const Fixture instance;
    return instance;
}

int countNodes(const menu::DefinitionNode& node)
{
    int count = node.className == "TMenuItem" ? 1 : 0;
    for (const auto& child : node.children)
        count += countNodes(*child);
    return count;
}

int countItems(const TMainMenu& mainMenu)
{
    int count = 0;
    menu::ForEachItem(mainMenu.Items(), [&count](const TMenuItem&) { ++count; });
    return count;
}

// Position in table order, 1 for the first title: how far a search walks to reach it.
int positionOf(const TMainMenu& mainMenu, const TMenuItem& item)
{
    int position = 0;
    int found = 0;
    menu::ForEachItem(mainMenu.Items(), [&](const TMenuItem& each) {
        ++position;
        if (&each == &item)
            found = position;
    });
    return found;
}

// Every record that owns a menu, the root (the bar) first.
std::vector<TMenuItem*> menuOwners(TMainMenu& mainMenu)
{
    std::vector<TMenuItem*> owners{&mainMenu.Items()};
    menu::ForEachItem(mainMenu.Items(), [&owners](TMenuItem& item) {
        if (item.Count() > 0)
            owners.push_back(&item);
    });
    return owners;
}

void readDefinition(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (countNodes(*f.definition().root) != kRecords) {
        fail(state, "the definition does not hold 328 records");
        return;
    }
    for (auto _ : state) {
        menu::Definition definition = f.read();
        benchmark::DoNotOptimize(definition.root.get());
    }
    state.SetLabel("form32.dfm");
}

void readDefinitionWithImageList(benchmark::State& state)
{
    const Fixture& f = fixture();
    menu::Definition check = f.read();
    f.applyOverlay(check);
    if (check.root->children.size() != f.definition().root->children.size() + 1) {
        fail(state, "the overlay adds no image list");
        return;
    }
    for (auto _ : state) {
        menu::Definition definition = f.read();
        f.applyOverlay(definition);
        benchmark::DoNotOptimize(definition.root.get());
    }
    state.SetLabel("with iconbench's image list");
}

// What iconbench does with its definition at start-up, the Qt-free part: the text read, the image
// list's addition applied, the main menu's records built, then the bar's line reduction.
// Includes destroying the previous round's tree and records.
void readAndLoad(benchmark::State& state)
{
    const Fixture& f = fixture();
    const auto load = [&f] {
        menu::Definition definition = f.read();
        f.applyOverlay(definition);
        auto mainMenu = std::make_unique<TMainMenu>();
        const std::string images =
            menu::LoadMainMenu(definition, *Fixture::findMenuNode(definition), *mainMenu);
        mainMenu->BuildMenuBar();
        return std::pair(std::move(mainMenu), images);
    };
    const auto [checked, images] = load();
    if (countItems(*checked) != kRecords || images != "MenuImages") {
        fail(state, "the model does not hold 328 records bound to the image list");
        return;
    }
    for (auto _ : state) {
        auto loaded = load();
        benchmark::DoNotOptimize(loaded.first.get());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetLabel("with iconbench's image list");
}

// Includes destroying the records of the previous round, as a fresh model needs.
void buildModel(benchmark::State& state)
{
    const Fixture& f = fixture();
    if (countItems(*f.build()) != kRecords) {
        fail(state, "the model does not hold 328 records");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<TMainMenu> mainMenu = f.build();
        benchmark::DoNotOptimize(mainMenu.get());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The rule every menu runs before it opens, over all of them. "first": each round first shows
// again the separators the rule hides, so that every round hides them (the first opening of each
// menu); "again": the menus are already reduced and nothing changes (every later opening).
void reduceLines(benchmark::State& state, bool restore)
{
    auto mainMenu = fixture().build();
    CountingObserver observer;
    mainMenu->SetObserver(&observer);
    const std::vector<TMenuItem*> owners = menuOwners(*mainMenu);

    std::vector<TMenuItem*> hidden;
    menu::ForEachItem(mainMenu->Items(), [&hidden](TMenuItem& item) {
        if (item.IsLine() && item.Visible())
            hidden.push_back(&item);
    });
    for (TMenuItem* owner : owners)
        menu::ReduceLines(*owner);
    std::erase_if(hidden, [](TMenuItem* item) { return item->Visible(); });
    if (hidden.empty()) {
        fail(state, "line reduction hides no separator of the definition");
        return;
    }

    long changedMenus = 0;
    for (auto _ : state) {
        if (restore)
            for (TMenuItem* separator : hidden)
                separator->SetVisible(true);
        for (TMenuItem* owner : owners)
            changedMenus += menu::ReduceLines(*owner) ? 1 : 0;
    }
    if (restore && changedMenus < static_cast<long>(state.iterations()))
        fail(state, "a round changed no menu");
    if (!restore && changedMenus != 0)
        fail(state, "a reduced menu changed again");
    state.SetItemsProcessed(state.iterations() * static_cast<long>(owners.size()));
    state.SetLabel(std::to_string(owners.size()) +
                   " menus; separators it hides: " + std::to_string(hidden.size()));
}

// The shortcut rule for one key: the search, then the clicks on the way to the record.
void handleShortCut(benchmark::State& state, menu::TShortCut code, bool expectFound)
{
    auto mainMenu = fixture().build();
    CountingObserver observer;
    mainMenu->SetObserver(&observer);
    const TMenuItem* target = mainMenu->FindItemByShortCut(code);
    if ((target != nullptr) != expectFound) {
        fail(state, expectFound ? "no record carries the code" : "a record carries it");
        return;
    }
    long consumed = 0;
    for (auto _ : state)
        consumed += mainMenu->HandleShortCut(code) ? 1 : 0;
    if (consumed != (expectFound ? static_cast<long>(state.iterations()) : 0))
        fail(state, "the rule did not answer as the search did");
    if (target) {
        state.counters["position"] = positionOf(*mainMenu, *target);
        state.SetLabel(target->Name());
    }
}

enum class ChooseCase { Plain, Check, Radio };

// The choosing rule through the identifier the toolkit reports: the search for the identifier,
// then the rule. A radio round chooses two entries of one group in turn, so that each choice
// checks an entry and unchecks the other and every round starts from the same state.
void choose(benchmark::State& state, ChooseCase which)
{
    auto mainMenu = fixture().build();
    CountingObserver observer;
    mainMenu->SetObserver(&observer);

    std::vector<TMenuItem*> picks;
    menu::ForEachItem(mainMenu->Items(), [&](TMenuItem& item) {
        const bool leaf = item.Count() == 0 && !item.IsLine() && item.Enabled();
        if (!leaf)
            return;
        switch (which) {
        case ChooseCase::Plain:
            // The last one in table order: the longest search.
            if (!item.Checked() && !item.RadioItem() && !item.AutoCheck())
                picks.assign({&item});
            break;
        case ChooseCase::Check:
            if (item.Checked() && !item.RadioItem() && picks.empty())
                picks.push_back(&item);
            break;
        case ChooseCase::Radio:
            if (item.RadioItem() && item.AutoCheck() && picks.size() < 2 &&
                (picks.empty() || (picks[0]->Parent() == item.Parent() &&
                                   picks[0]->GroupIndex() == item.GroupIndex())))
                picks.push_back(&item);
            break;
        }
    });
    if (picks.empty() || (which == ChooseCase::Radio && picks.size() != 2)) {
        fail(state, "the definition has no such entry");
        return;
    }
    if (which == ChooseCase::Radio)
        picks[1]->Click(); // the second one checked: the state of every round
    const bool checkedBefore = picks[0]->Checked();

    const long chosenBefore = observer.chosen;
    for (auto _ : state)
        for (TMenuItem* item : picks)
            item->Click();
    const long rounds = static_cast<long>(state.iterations());
    if (observer.chosen - chosenBefore != rounds * static_cast<long>(picks.size()))
        fail(state, "a choice did not reach the rule");
    if (picks[0]->Checked() != checkedBefore ||
        (which == ChooseCase::Radio && (!picks[1]->Checked() || picks[0]->Checked())))
        fail(state, "the rounds did not end in the state they started from");
    state.SetItemsProcessed(rounds * static_cast<long>(picks.size()));
    state.counters["position"] = positionOf(*mainMenu, *picks[0]);
    std::string label = picks[0]->Name();
    if (picks.size() > 1)
        label += " + " + picks[1]->Name();
    state.SetLabel(label);
}

// Every menu read as a tool's walk opens it, the before-opening rule included: 37 menus of the
// definition, after a first walk has hidden what line reduction hides.
void readEveryMenu(benchmark::State& state)
{
    auto mainMenu = fixture().build();
    std::size_t rows = 0;
    for (const menu::MenuReading& reading : menu::ReadEveryMenu(*mainMenu))
        rows += reading.rows.size();
    if (rows == 0) {
        fail(state, "no menu read");
        return;
    }
    for (auto _ : state) {
        std::vector<menu::MenuReading> readings = menu::ReadEveryMenu(*mainMenu);
        benchmark::DoNotOptimize(readings.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows));
    state.SetLabel(std::to_string(rows) + " rows");
}

// The codes the definition carries, in table order, each once.
std::vector<menu::TShortCut> definitionShortCuts()
{
    auto mainMenu = fixture().build();
    std::vector<menu::TShortCut> codes;
    menu::ForEachItem(mainMenu->Items(), [&codes](const TMenuItem& item) {
        if (item.ShortCut() != 0 &&
            std::find(codes.begin(), codes.end(), item.ShortCut()) == codes.end())
            codes.push_back(item.ShortCut());
    });
    return codes;
}

// A code that no record carries: Ctrl+Shift+Alt with the first letter that is free.
menu::TShortCut missingShortCut(const std::vector<menu::TShortCut>& codes)
{
    for (menu::TShortCut key = 'A'; key <= 'Z'; ++key) {
        const menu::TShortCut code = menu::scCtrl | menu::scShift | menu::scAlt | key;
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            return code;
    }
    throw std::runtime_error("every Ctrl+Shift+Alt letter is taken");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<menu::TShortCut> codes;
    try {
        codes = definitionShortCuts();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "model_bench: %s\n", error.what());
        return 1;
    }
    if (codes.size() != 10)
        std::fprintf(stderr, "model_bench: the definition holds %zu shortcut codes, not 10\n",
                     codes.size());

    benchmark::RegisterBenchmark("ReadDefinition", readDefinition);
    benchmark::RegisterBenchmark("ReadDefinition+ApplyOverlay", readDefinitionWithImageList);
    benchmark::RegisterBenchmark("LoadMainMenu", buildModel);
    benchmark::RegisterBenchmark("ReadAndLoad", readAndLoad);
    benchmark::RegisterBenchmark("ReduceLines/every menu, first", reduceLines, true);
    benchmark::RegisterBenchmark("ReduceLines/every menu, again", reduceLines, false);
    for (const menu::TShortCut code : codes)
        benchmark::RegisterBenchmark(("HandleShortCut/" + menu::ShortCutToText(code)).c_str(),
                                     handleShortCut, code, true);
    const menu::TShortCut miss = missingShortCut(codes);
    benchmark::RegisterBenchmark(
        ("HandleShortCut/" + menu::ShortCutToText(miss) + " (miss)").c_str(), handleShortCut, miss,
        false);
    benchmark::RegisterBenchmark("Choose/plain", choose, ChooseCase::Plain);
    benchmark::RegisterBenchmark("Choose/check", choose, ChooseCase::Check);
    benchmark::RegisterBenchmark("Choose/radio", choose, ChooseCase::Radio);
    benchmark::RegisterBenchmark("ReadEveryMenu", readEveryMenu);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed || ran == 0 ? 1 : 0;
}
