/*
 * Edits a phrase library through PhraseStore and mirrors every phrase and category in maps, so
 * Matching can say what a search must return. Fill uses its own generator seeded with 1, so the
 * starting library is identical on every run; all other randomness comes from the caller's
 * generator. Each title it makes ends in a token that no other phrase shares. Edit picks one kind
 * of change by percentage, always sparing one phrase and its category. Counts record each kind of
 * edit made after Fill.
 */
#include "aids/soak_library.h"

#include <cstdio>
#include <iterator>

namespace velquo {
namespace {

// Words shared by many phrases (some of the seeded ones hold them too).
const std::vector<std::string> kWords = {"退款", "发货", "快递", "优惠", "售后",
                                         "尺码", "发票", "地址", "库存", "包邮"};

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

int SoakLibrary::Random(std::mt19937_64& rng, int below) {
  // Uniform over 0 to below - 1, so `below` must be positive.
  return std::uniform_int_distribution<int>(0, below - 1)(rng);
}

void SoakLibrary::Fill(int categories, int phrases) {
  std::mt19937_64 rng(1);
  // The mirrors start from whatever the store already holds.
  for (const Category& category : store_.Categories()) categories_[category.id] = category.title;
  for (const Phrase& phrase : store_.ExportPhrases()) phrases_[phrase.id] = phrase;
  for (int c = 0; c < categories; ++c) {
    const int id = store_.AddCategory("分类" + std::to_string(c));
    categories_[id] = "分类" + std::to_string(c);
    for (int p = 0; p < phrases; ++p) AddPhrase(rng, id);
  }
  // Resetting the counts here keeps Fill's own additions out of the edit figures.
  counts_ = {};
}

std::string SoakLibrary::NewToken() {
  char token[16];
  // The counter only grows, so each token is new; for example, 42 gives "T000042".
  std::snprintf(token, sizeof token, "T%06d", nextToken_++);
  return token;
}

std::string SoakLibrary::NewTitle(std::mt19937_64& rng, const std::string& token) {
  return kWords[Random(rng, kWords.size())] + " " + token;
}

std::string SoakLibrary::NewContent(std::mt19937_64& rng) {
  // One content in ten is empty.
  if (Random(rng, 100) < 10) return {};  // attachments only, or nothing at all
  std::string content = "您好";
  // The greeting is followed by one to three words, for example "您好，退款，发货".
  for (int n = 1 + Random(rng, 3); n > 0; --n) content += "，" + kWords[Random(rng, kWords.size())];
  if (Random(rng, 3) == 0) content += "[微笑]";
  if (Random(rng, 4) == 0) content += "\r\n祝您购物愉快";
  return content;
}

std::string SoakLibrary::NewFiles(std::mt19937_64& rng) {
  std::string files;
  // Sixty percent of phrases get no file lines; the rest get one or two, each ending in CRLF.
  for (int n = Random(rng, 100) < 60 ? 0 : 1 + Random(rng, 2); n > 0; --n) {
    files += "[file=/srv/soak/报价" + std::to_string(Random(rng, 50)) + ".pdf]\r\n";
  }
  return files;
}

void SoakLibrary::AddPhrase(std::mt19937_64& rng, int classId) {
  Phrase phrase{0, NewTitle(rng, NewToken()), NewContent(rng), NewFiles(rng), classId};
  store_.AddPhrase(phrase.title, phrase.content, phrase.file, classId);
  // The store assigns the id. It is found by the title, which the token makes unique, among the
  // phrases the store shows.
  for (const Phrase& shown : store_.Phrases()) {
    if (shown.title == phrase.title) phrases_[shown.id] = shown;
  }
  ++counts_.phraseAdds;
}

int SoakLibrary::RandomCategory(std::mt19937_64& rng) {
  return std::next(categories_.begin(), Random(rng, categories_.size()))->first;
}

int SoakLibrary::OtherPhrase(std::mt19937_64& rng, int spared) {
  // With fewer than two phrases this returns 0, even when the single phrase is not the spared one.
  if (phrases_.size() < 2) return 0;
  for (;;) {
    const int id = std::next(phrases_.begin(), Random(rng, phrases_.size()))->first;
    if (id != spared) return id;
  }
}

void SoakLibrary::ChangePhrase(std::mt19937_64& rng, int spared) {
  const int id = OtherPhrase(rng, spared);
  if (id == 0) return;
  Phrase& phrase = phrases_[id];
  // Reusing the token keeps the changed phrase unique by token. A title without one gets a fresh
  // token.
  const std::size_t space = phrase.title.rfind(" T");
  const std::string token =
      space == std::string::npos ? NewToken() : phrase.title.substr(space + 1);
  phrase.title = NewTitle(rng, token);
  phrase.content = NewContent(rng);
  phrase.file = NewFiles(rng);
  // One change in five also moves the phrase to a random category.
  if (Random(rng, 5) == 0) phrase.classId = RandomCategory(rng);
  store_.UpdatePhrase(id, phrase.title, phrase.content, phrase.file, phrase.classId,
                      store_.PhrasesClassId());
  ++counts_.phraseChanges;
}

void SoakLibrary::DeletePhrase(std::mt19937_64& rng, int spared) {
  const int id = OtherPhrase(rng, spared);
  if (id == 0) return;
  store_.DeletePhrase(id);
  phrases_.erase(id);
  store_.LoadPhrases(store_.PhrasesClassId());
  ++counts_.phraseDeletes;
}

void SoakLibrary::DeleteCategory(std::mt19937_64& rng, int spared) {
  // The spared phrase's category is protected as well. It is 0 when there is no such phrase.
  const int sparedClass = phrases_.contains(spared) ? phrases_[spared].classId : 0;
  const int id = RandomCategory(rng);
  // With fewer than three categories nothing is deleted, so at least two always remain.
  if (categories_.size() < 3 || id == sparedClass) return;
  categories_.erase(id);
  std::erase_if(phrases_, [id](const auto& entry) { return entry.second.classId == id; });
  // The mirror drops the category and its phrases. The first remaining category is passed to the
  // store as well.
  store_.DeleteCategory(id, categories_.begin()->first);
  ++counts_.categoryDeletes;
}

void SoakLibrary::Edit(std::mt19937_64& rng, int spared) {
  const int r = Random(rng, 100);
  // Below 40 phrases every edit is an add, which keeps deletions from draining the library.
  if (r < 30 || phrases_.size() < 40) {
    AddPhrase(rng, RandomCategory(rng));
  } else if (r < 55) {
    ChangePhrase(rng, spared);
  } else if (r < 78) {
    DeletePhrase(rng, spared);
  } else if (r < 84) {
    const std::string title = "新分类" + std::to_string(counts_.categoryAdds);
    const int id = store_.AddCategory(title);
    if (id != 0) categories_[id] = title;
    // The counter grows even when the store returns 0, so later titles stay distinct.
    ++counts_.categoryAdds;
  } else if (r < 91) {
    const int id = RandomCategory(rng);
    categories_[id] = "改名" + std::to_string(counts_.categoryRenames);
    store_.RenameCategory(id, categories_[id]);
    ++counts_.categoryRenames;
  } else if (r < 94) {
    DeleteCategory(rng, spared);
  } else {
    store_.LoadPhrases(RandomCategory(rng));
    ++counts_.categorySwitches;
  }
}

std::pair<int, PhraseToDeliver> SoakLibrary::PickCard(std::mt19937_64& rng) {
  std::vector<Phrase> shown = store_.Phrases();
  // Switches categories until one shows phrases. This loop never ends if every category is empty.
  while (shown.empty()) {
    store_.LoadPhrases(RandomCategory(rng));
    ++counts_.categorySwitches;
    shown = store_.Phrases();
  }
  const int card = Random(rng, shown.size());
  // Returns the card's index together with the content and file exactly as the store shows them.
  return {card, {shown[card].content, shown[card].file}};
}

std::optional<Phrase> SoakLibrary::PickTokenPhrase(std::mt19937_64& rng) {
  std::vector<const Phrase*> tokened;
  for (const auto& [id, phrase] : phrases_) {
    // A " T" in the title marks a token that this class added.
    if (phrase.title.rfind(" T") != std::string::npos) tokened.push_back(&phrase);
  }
  if (tokened.empty()) return std::nullopt;
  return *tokened[Random(rng, tokened.size())];
}

std::string SoakLibrary::PickWord(std::mt19937_64& rng) {
  return kWords[Random(rng, kWords.size())];
}

std::vector<MatchEntry> SoakLibrary::Matching(const std::string& keyword) const {
  std::vector<MatchEntry> matches;
  for (const auto& [id, phrase] : phrases_) {
    // Walking the map in id order yields the matches in table order.
    if (Holds(phrase.title, keyword) || Holds(phrase.content, keyword)) {
      matches.push_back({phrase.title, phrase.content, phrase.file, id});
    }
  }
  return matches;
}

}  // namespace velquo
