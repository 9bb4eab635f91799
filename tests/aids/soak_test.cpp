// Thousands of deliveries through all three gestures on the fake desktop, with the paste and
// selection lane on its own thread as in the program, interleaved with selection searches and
// library edits on the UI thread. Every paste must carry the chosen phrase to the meant window
// and no selection may touch the agent's clipboard.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "aids/drag_input.h"
#include "aids/selection_matcher.h"
#include "aids/soak_desk.h"
#include "aids/soak_library.h"
#include "common/serial_worker.h"
#include "delivery/keys.h"
#include "delivery/paste.h"
#include "platform/fake/fake_key_watcher.h"
#include "platform/fake/fake_mouse_hook.h"
#include "platform/fake/fake_timer.h"
#include "store/phrase_search.h"
#include "support/fake_desk_test.h"

#ifndef VELQUO_SOAK_ROUNDS
#define VELQUO_SOAK_ROUNDS 10000
#endif

namespace velquo {
namespace {

using namespace std::chrono_literals;
using Kind = MouseEvent::Kind;

constexpr Rect kMainRect{1400, 0, 1720, 600};
constexpr Point kListOrigin{1411, 126};
constexpr Rect kMatchRect{1400, 600, 1720, 1025};

// An application on the desktop: a top-level window with a transcript and an input box.
struct App {
  std::string fileName;
  std::string className;
  int pid = 0;
  Rect rect;
  std::optional<std::string> cmd;  // its post-action; none when it is not in the list
  std::vector<int> postKeys;       // the keys that post-action presses
  WindowId top = 0;
  WindowId transcript = 0;
  WindowId input = 0;
};

struct Figures {
  int doubleClicks = 0, drops = 0, matchClicks = 0, ownDrops = 0;
  int found = 0, noMatch = 0, blank = 0, noText = 0;
  int offers = 0;       // deliveries into an application not in the list
  int missedDrops = 0;  // drops onto a transcript, each followed by a drag while it pastes
  int Deliveries() const { return doubleClicks + drops + matchClicks; }
};

class SoakTest : public FakeDeskTest {
 protected:
  void SetUp() override {
    // The desk fetches each paste at its Ctrl+V, once.
    paste_.quietAfterFetch = std::chrono::milliseconds(0);
    paste_.quietBeforeReplacing = std::chrono::milliseconds(0);
    FakeDeskTest::SetUp();
    store_.KeepSearchCopy();
    AddApp({"WeChat", "WeChatMainWndForPC", 100, {0, 0, 700, 500}, "回车键", {vk::kReturn}});
    AddApp({"QQ",
            "TXGuiFoundation",
            200,
            {700, 0, 1400, 500},
            "Ctrl键 + 回车键",
            {vk::kControl, vk::kReturn}});
    AddApp({"firefox", "Navigator", 300, {0, 500, 700, 1000}, "未设置", {}});
    AddApp({"gedit", "Gedit", 400, {700, 500, 1400, 1000}, std::nullopt, {}});
    processes_.SetImagePath(900, "/usr/bin/velquo");
    FakeShell::Windows ours;
    ours.main = windows_.Add({.className = "MainWindow", .pid = 900, .rect = kMainRect});
    ours.mainRect = kMainRect;
    ours.listOrigin = kListOrigin;
    match_ = windows_.Add({.className = "SoWindow", .pid = 900, .rect = kMatchRect});
    shell_.SetWindows(ours);
    ASSERT_TRUE(store_.LoadTargetApps());

    ui_.DispatchMessagesTo([this](MainMessage message) {
      if (message == MainMessage::InstallLastClickedHook) drag_.InstallLastClickedHook();
      if (message == MainMessage::ShowMatches) ShowMatches();
    });
    paste_.resumeSelectionMatching = [this] { drag_.DropPasted(); };
    selection_.SetEnabled(true);
    switches_.doubleClickInput = true;
    drag_.InstallLastClickedHook();
    library_.Fill(3, 20);
  }

  void AddApp(App app) {
    processes_.SetImagePath(app.pid, "/usr/bin/" + app.fileName);
    app.top = windows_.Add({.className = app.className, .pid = app.pid, .rect = app.rect});
    const Rect r = app.rect;
    app.transcript = windows_.Add(
        {.parent = app.top, .rect = {r.left + 10, r.top + 10, r.right - 10, r.top + 300}});
    app.input = windows_.Add(
        {.parent = app.top, .rect = {r.left + 10, r.top + 310, r.right - 10, r.bottom - 10}});
    if (app.cmd) store_.AddTargetApp(app.fileName, "/usr/bin/" + app.fileName, *app.cmd);
    apps_.push_back(std::move(app));
  }

  // --- the agent's hands ---

  int Random(int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng_); }
  bool Chance(int percent) { return Random(100) < percent; }
  Point PointIn(const Rect& r) {
    return {r.left + 1 + Random(r.Width() - 2), r.top + 1 + Random(r.Height() - 2)};
  }

  // Every global hook sees every press and release; a press also focuses what it lands on.
  void Mouse(Kind kind, Point p) {
    windows_.SetCursorPos(p);
    if (kind == Kind::LeftDown) windows_.SetFocused(windows_.WindowAt(p));
    for (FakeMouseHook* hook : {&selectionHook_, &lastClickedHook_, &dragHook_}) {
      hook->Fire({kind, p});
    }
  }
  void Click(Point p) {
    Mouse(Kind::LeftDown, p);
    Mouse(Kind::LeftUp, p);
  }

  // The agent acts at a human pace: the last gesture's work is done before the next press
  // anywhere (a press while a paste is under way would take the focus from its target), and
  // the UI thread has served what that work posted.
  void AgentTurn() {
    AwaitLane("waiting for the lane after " +
              (expected_.empty() ? std::string("the start") : expected_.back().what));
    ui_.RunPending();
  }

  void AwaitLane(const std::string& what) {
    watchdog_.Step(what);
    std::promise<void> reached;
    lane_.Post([&reached] { reached.set_value(); });
    reached.get_future().wait();
  }

  // Opens a gesture: its lane work and its keys are told apart from the others' by a marker.
  int Begin(soak::Expected expected, bool fetched = true) {
    watchdog_.Step(expected.what);
    expected_.push_back(std::move(expected));
    const int gesture = static_cast<int>(expected_.size());
    lane_.Post([this, gesture, fetched] { input_.BeginGesture(gesture, fetched); });
    return gesture;
  }

  // The steps of a paste of `phrase` into `app`, by the profile its window gets.
  static PastePlan Plan(const PhraseToDeliver& phrase, const App& app) {
    return PlanPaste(ChooseProfile(app.className, app.fileName), app.className, phrase.text,
                     "\r\n" + phrase.fileColumn);
  }

  // The keys a paste into `app` presses: Ctrl+V for each step, the key after it, and the
  // post-action after the step that carries it (an application not in the list has none: it
  // gets the offer to add it instead).
  std::vector<int> PasteKeys(const PhraseToDeliver& phrase, const App& app) {
    std::vector<int> keys;
    for (const PasteStep& step : Plan(phrase, app).steps) {
      keys.insert(keys.end(), {vk::kControl, vk::kV});
      if (!step.keyAfter.empty()) keys.push_back(KeyCodeOf(step.keyAfter));
      if (step.postAction) keys.insert(keys.end(), app.postKeys.begin(), app.postKeys.end());
    }
    return keys;
  }

  // What the clipboard must hold at each Ctrl+V when `app` gets `phrase`.
  std::vector<ClipboardContent> Payload(const PhraseToDeliver& phrase, const App& app) {
    std::vector<ClipboardContent> offers;
    for (const PasteStep& step : Plan(phrase, app).steps) offers.push_back(step.offer);
    return offers;
  }

  std::string Name(const std::string& gesture, const PhraseToDeliver& phrase, const App* app) {
    return "round " + std::to_string(round_) + " (seed " + std::to_string(seed_) + "): " + gesture +
           " of \"" + phrase.text + "\" into " + (app ? app->fileName : "our window");
  }

  // --- gestures ---

  void DoubleClick() {
    const App& app = apps_[Random(apps_.size())];
    const auto [card, phrase] = library_.PickCard(rng_);
    AgentTurn();
    ASSERT_TRUE(lastClickedHook_.Installed()) << "the last-clicked hook never came back";
    Begin({Name("double-click", phrase, &app), app.top, PasteKeys(phrase, app),
           Payload(phrase, app)});
    Click(PointIn(windows_.FrameRect(app.input).value()));
    drag_.ListHovered(true);
    const Point onCard{kListOrigin.x + 200, kListOrigin.y + 40};
    windows_.SetCursorPos(onCard);
    drag_.RowEntered(phrase);
    Click(onCard);
    drag_.DoubleClickOnRow(card, phrase);
    drag_.RowLeft();
    drag_.ListHovered(false);
    ++figures_.doubleClicks;
    if (!app.cmd) ++figures_.offers;
  }

  void Drag() {
    const bool ontoOurs = Chance(4);
    const App* app = ontoOurs ? nullptr : &apps_[Random(apps_.size())];
    const auto [card, phrase] = library_.PickCard(rng_);
    AgentTurn();
    soak::Expected expected{Name("drag", phrase, app), 0, {}, {}};
    if (app) {
      expected.target = app->top;
      expected.keys = PasteKeys(phrase, *app);
      expected.pastes = Payload(phrase, *app);
    }
    Begin(std::move(expected));
    DragTo(phrase, app ? PointIn(windows_.FrameRect(app->input).value())
                       : Point{kMainRect.left + 100, kMainRect.top + 300});
    ++(app ? figures_.drops : figures_.ownDrops);
    if (app && !app->cmd) ++figures_.offers;
  }

  // A drop onto a chat's transcript, where nothing takes the paste: seeing nothing arrive,
  // the agent drags the phrase again at once, and is still dragging when the first paste
  // stops waiting for the fetch (half a second of real time, so this is rare).
  void MissedDropThenRetry() {
    const App& app = apps_[Random(2)];  // WeChat or QQ, which have post-actions
    const auto [card, phrase] = library_.PickCard(rng_);
    AgentTurn();
    // No post-action: the agent took the focus away before the wait ended.
    const int missed = Begin({Name("drop onto the transcript", phrase, &app),
                              app.top,
                              {vk::kControl, vk::kV},
                              Payload(phrase, app)},
                             false);
    DragTo(phrase, PointIn(windows_.FrameRect(app.transcript).value()));
    watchdog_.Step(expected_.back().what + ": its Ctrl+V");
    input_.WaitForPaste(missed);
    Begin({Name("drag after a missed drop", phrase, &app), app.top, PasteKeys(phrase, app),
           Payload(phrase, app)});
    DragTo(phrase, PointIn(windows_.FrameRect(app.input).value()), [this] {
      AwaitLane(expected_.back().what + ": the missed drop's paste");
      ui_.RunPending();
    });
    figures_.drops += 2;
    ++figures_.missedDrops;
  }

  // Drags `phrase` from a card and drops it at `drop`; `meanwhile` runs before the release.
  void DragTo(const PhraseToDeliver& phrase, Point drop,
              const std::function<void()>& meanwhile = {}) {
    drag_.ListHovered(true);
    const Point grip{kListOrigin.x + Random(DragInput::kDragZone), kListOrigin.y + 40};
    windows_.SetCursorPos(grip);
    drag_.RowEntered(phrase);
    Mouse(Kind::LeftDown, grip);
    drag_.PressOnRow(phrase, grip.x - kListOrigin.x);
    ASSERT_TRUE(drag_.Dragging());
    if (Chance(50)) drag_.ListHovered(false);  // the list is hidden behind the card
    for (int step = 1; step <= 3; ++step) {
      windows_.SetCursorPos(
          {grip.x + (drop.x - grip.x) * step / 3, grip.y + (drop.y - grip.y) * step / 3});
      followTimer_.Tick();
      ui_.RunPending();  // the UI thread goes on serving what workers post
    }
    if (meanwhile) meanwhile();
    ASSERT_FALSE(selectionHook_.Installed())
        << expected_.back().what << ": word-selection matching came back during the drag";
    Mouse(Kind::LeftUp, drop);
    ASSERT_FALSE(drag_.Dragging());
  }

  enum class Selection { Token, Word, Unknown, Blank, NoText };

  // A drag-selection in a listed application, then the checks of what it found; true when
  // the results window shows matches.
  bool Select(const App& app, Selection kind) {
    AgentTurn();
    if (!selectionHook_.Installed()) {
      ADD_FAILURE() << "round " << round_ << ": word-selection matching did not come back";
      return false;
    }
    // Before the selection the agent copied something of their own, or files.
    ClipboardContent own;
    const bool ownText = Chance(80);
    if (ownText) {
      own.text = "订单号 " + std::to_string(Random(1'000'000));
    } else {
      own.files = {"/srv/soak/picture.png"};
    }
    clipboard_.Set(own);

    const std::optional<Phrase> token = library_.PickTokenPhrase(rng_);
    if (kind == Selection::Token && !token) kind = Selection::Word;
    std::string keyword;
    std::optional<std::string> selected;
    switch (kind) {
      case Selection::Token:
        keyword = token->title.substr(token->title.rfind(' ') + 1);
        selected = std::vector<std::string>{"", "  ", "\r\n"}[Random(3)] + keyword + "  ";
        break;
      case Selection::Word:
        keyword = library_.PickWord(rng_);
        selected = keyword;
        break;
      case Selection::Unknown:
        keyword = "无此短语" + std::to_string(round_);
        selected = keyword;
        break;
      case Selection::Blank:
        selected = "   ";
        break;
      case Selection::NoText:
        break;
    }
    const std::size_t toasts = shell_.Toasts().size();
    const int shown = shown_;
    const auto resultsBefore = search_.Results();
    const Rect text = windows_.FrameRect(app.transcript).value();
    const Point from = PointIn(text);
    Point to = PointIn(text);
    if (to == from) to.x = from.x == text.left + 1 ? from.x + 1 : from.x - 1;

    Begin({"round " + std::to_string(round_) + ": selection of \"" + selected.value_or("") +
               "\" in " + app.fileName,
           app.top,
           {},
           {}});
    const std::uint64_t clipboardChanges = clipboard_.ChangeCount();
    Mouse(Kind::LeftDown, from);
    // The application takes the selection while the agent drags.
    clipboard_.Select(selected);
    Mouse(Kind::LeftUp, to);
    // The library may change while the search runs, never the phrase looked for.
    if (kind == Selection::Token && Chance(8)) library_.Edit(rng_, token->id);
    AwaitLane(expected_.back().what + ": selection search");
    const std::string& what = expected_.back().what;

    EXPECT_EQ(clipboard_.ChangeCount(), clipboardChanges) << what << ": the clipboard was touched";
    ui_.RunPending();

    const auto results = search_.Results();
    const std::size_t newToasts = shell_.Toasts().size() - toasts;
    switch (kind) {
      case Selection::Token:
      case Selection::Word: {
        const std::vector<MatchEntry> matches =
            kind == Selection::Token
                ? std::vector<MatchEntry>{{token->title, token->content, token->file, token->id}}
                : library_.Matching(keyword);
        EXPECT_EQ(results->keyword, keyword) << what;
        EXPECT_EQ(results->matches, matches) << what;
        if (matches.empty()) {
          ++figures_.noMatch;
          EXPECT_EQ(newToasts, 1u) << what;
          return false;
        }
        ++figures_.found;
        EXPECT_EQ(shown_, shown + 1) << what << ": the results window did not open";
        EXPECT_EQ(newToasts, 0u) << what;
        return shown_ == shown + 1;
      }
      case Selection::Unknown:
        ++figures_.noMatch;
        EXPECT_EQ(shown_, shown) << what;
        if (newToasts == 1) {
          EXPECT_EQ(shell_.Toasts().back().text, keyword + std::string(PhraseSearch::kNoMatchText));
        } else {
          ADD_FAILURE() << what << ": " << newToasts << " notices instead of the no-match one";
        }
        return false;
      case Selection::Blank:
      case Selection::NoText:
        ++(kind == Selection::Blank ? figures_.blank : figures_.noText);
        EXPECT_EQ(shown_, shown) << what;
        EXPECT_EQ(newToasts, 0u) << what;
        EXPECT_EQ(results, resultsBefore) << what << ": the previous results were replaced";
        return false;
    }
    return false;
  }

  // The main window's answer to ShowMatches: the results window opens with the latest set.
  void ShowMatches() {
    shownResults_ = search_.Results();
    ++shown_;
    FakeShell::Windows now = shell_.CurrentWindows();
    now.match = match_;
    now.matchVisible = true;
    shell_.SetWindows(now);
  }

  void SelectAndClick(bool click) {
    std::vector<const App*> listed;
    for (const App& app : apps_) {
      if (app.cmd) listed.push_back(&app);
    }
    const App& app = *listed[Random(listed.size())];
    Selection kind = Selection::Token;
    if (!click) {
      const int r = Random(100);
      kind = r < 40   ? Selection::Token
             : r < 75 ? Selection::Word
             : r < 90 ? Selection::Unknown
             : r < 99 ? Selection::Blank
                      : Selection::NoText;
    }
    if (!Select(app, kind) || !click) return;
    const MatchEntry& entry = shownResults_->matches[Random(shownResults_->Count())];
    const PhraseToDeliver phrase{entry.content, entry.file};
    Begin(
        {Name("match click", phrase, &app), app.top, PasteKeys(phrase, app), Payload(phrase, app)});
    Click(PointIn(kMatchRect));
    paste_.DeliverFromMatches(phrase);
    ++figures_.matchClicks;
  }

  // Declared first, so that it still watches while the lane below winds down.
  soak::Watchdog watchdog_{60s};
  std::uint64_t seed_ = soak::Seed(20261213);
  std::mt19937_64 rng_{seed_};
  FakeClipboard clipboard_;
  soak::DeskInput input_{windows_, clipboard_};
  FakeMouseHook selectionHook_, lastClickedHook_, dragHook_;
  FakeKeyWatcher keys_;
  FakeTimer pointerTimer_, followTimer_;
  PhraseSearch search_{store_, shell_, ui_};
  SoakLibrary library_{store_};
  std::vector<App> apps_;
  WindowId match_ = 0;
  std::vector<soak::Expected> expected_;
  Figures figures_;
  int round_ = 0;
  int shown_ = 0;
  std::shared_ptr<const MatchResultSet> shownResults_;

  SerialWorker lane_;  // after everything its tasks use, so it stops first
  // The fixed pauses for other programs end at once: the fake desktop never needs them.
  PasteDelivery paste_{{clipboard_, windows_, input_, shell_, ui_, targets_, switches_, lane_,
                        [](std::chrono::milliseconds) {}}};
  SelectionMatcher selection_{
      {switches_, selectionHook_, keys_, targets_, windows_, clipboard_, input_, search_, shell_,
       lane_}};
  DragInput drag_{{switches_, shell_, windows_, targets_, dragHook_, lastClickedHook_,
                   pointerTimer_, followTimer_},
                  Seams()};

  // The gestures wired to delivery and selection matching as the program wires them.
  DragInput::Seams Seams() {
    DragInput::Seams seams;
    seams.deliverOnDrop = [this](Point drop, const PhraseToDeliver& phrase) {
      paste_.DeliverOnDrop(drop, phrase);
    };
    seams.deliverFromList = [this](const PhraseToDeliver& phrase) {
      paste_.DeliverFromList(phrase);
    };
    seams.suspendSelection = [this] { selection_.Suspend(); };
    seams.resumeSelection = [this] { selection_.Resume(); };
    return seams;
  }
};

TEST_F(SoakTest, EveryPasteCarriesTheChosenPhraseToTheMeantWindow) {
  const int deliveries = soak::Rounds(VELQUO_SOAK_ROUNDS);
  std::printf("soak: %d deliveries, seed %llu (VELQUO_SOAK_ROUNDS, VELQUO_SOAK_SEED)\n", deliveries,
              static_cast<unsigned long long>(seed_));
  const auto start = std::chrono::steady_clock::now();
  while (figures_.Deliveries() < deliveries && !HasFailure()) {
    ++round_;
    const int r = Random(100);
    if (round_ % 2000 == 1000) {
      MissedDropThenRetry();
    } else if (r < 30) {
      DoubleClick();
    } else if (r < 60) {
      Drag();
    } else if (r < 85) {
      SelectAndClick(true);
    } else {
      SelectAndClick(false);
    }
    // Edits on the UI thread while the lane is still pasting. Each writes the file, which
    // takes milliseconds, so they are fewer than the gestures.
    if (Chance(3)) library_.Edit(rng_, 0);
  }
  AwaitLane("the last gesture");
  ui_.RunPending();
  soak::CheckGestures(input_.Presses(), expected_);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const SoakLibrary::Counts edits = library_.EditCounts();
  std::printf(
      "soak: %d rounds in %.1f s; deliveries: %d double-click, %d drop, %d match click "
      "(+%d drops onto our own window; %d onto a transcript and again); searches: %d found, %d no "
      "match, %d blank, %d without "
      "text; edits: %d phrase adds, %d phrase changes, %d phrase deletes, %d category adds, "
      "%d renames, %d category deletes, %d category switches\n",
      round_, seconds, figures_.doubleClicks, figures_.drops, figures_.matchClicks,
      figures_.ownDrops, figures_.missedDrops, figures_.found, figures_.noMatch, figures_.blank,
      figures_.noText, edits.phraseAdds, edits.phraseChanges, edits.phraseDeletes,
      edits.categoryAdds, edits.categoryRenames, edits.categoryDeletes, edits.categorySwitches);
  // A delivery to an application not in the list offers to add it (dismissed here).
  EXPECT_EQ(shell_.Messages().size(), static_cast<std::size_t>(figures_.offers));
  int errors = 0;
  for (const FakeShell::Toast& toast : shell_.Toasts()) errors += toast.kind == notice::kError;
  EXPECT_EQ(errors, figures_.noMatch) << "error notices besides the no-match ones";
  watchdog_.Step("shutting down");
}

}  // namespace
}  // namespace velquo
