/*
 * Builds the benchmark phrase library reproducibly: the fixed seed gives the same rows on every
 * call with the same count. Each row gets two random title words, and its content is grown from
 * random fragments and punctuation marks until it holds 60 characters. One row in 33 gets
 * kRareWord once, and every tenth row gets a file reference. StartWithPhrases starts the store and
 * appends all of these rows in one import.
 */
#include "store_corpus.h"

#include <array>
#include <random>
#include <string_view>

namespace velquo::bench {
namespace {

constexpr std::array<std::string_view, 48> kFragments = {
    "亲，您好", "很高兴为您服务", "请问有什么可以帮您", "我们的商品都是正品",
    "发货后一般三到五天到达", "江浙沪地区次日可达", "偏远地区需要多等几天", "请您耐心等待",
    "麻烦您提供一下订单号", "我这边帮您查询物流", "快递已经在派送途中", "如有质量问题请拍照给我们",
    "我们会第一时间为您处理", "本店支持七天无理由", "运费由我们来承担", "感谢您的理解与支持",
    "优惠券可以在结算时使用", "满二百元包邮", "会员可享受九五折", "活动截止到本月底",
    "这款是店里的热销款", "尺码偏小建议拍大一码", "颜色以实物为准", "库存不多请尽快下单",
    "付款后四十八小时内发货", "已经为您备注加急", "您可以放心购买", "有任何问题随时联系我们",
    "祝您生活愉快", "期待您的再次光临", "请核对收货地址", "地址修改需要在发货前",
    "发票会随包裹一起寄出", "电子发票请留下邮箱", "赠品数量有限送完即止", "预售商品按付款顺序发货",
    "退款会原路返回", "一般一到三个工作日到账", "请不要给差评哦", "给您带来不便非常抱歉",
    "我们的客服在线时间是九点到二十二点", "周末也正常发货", "新品上架欢迎选购", "收藏店铺可领取红包",
    "VIP客户专享服务", "请在包裹内附上纸条", "包装完好请放心", "签收前请先验货"};
constexpr std::array<std::string_view, 12> kTitleWords = {
    "欢迎", "物流", "售后", "催付", "优惠", "尺码", "发票", "地址", "退款", "议价", "好评", "活动"};
constexpr std::array<std::string_view, 4> kPunctuation = {"，", "。", "！", "；"};

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "亲，" is 6 bytes
// and counts as 2.
std::size_t CharCount(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

std::vector<ImportRow> MakePhrases(int count, const std::string& category) {
  // The fixed seed repeats the same sequence on every run, so timings and match counts compare
  // across runs.
  std::mt19937 random(20240717);
  std::uniform_int_distribution<std::size_t> fragment(0, kFragments.size() - 1);
  std::uniform_int_distribution<std::size_t> titleWord(0, kTitleWords.size() - 1);
  std::uniform_int_distribution<std::size_t> mark(0, kPunctuation.size() - 1);
  std::vector<ImportRow> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    ImportRow row;
    row.category = category;
    row.title = std::string(kTitleWords[titleWord(random)]) + " " +
                std::string(kTitleWords[titleWord(random)]);
    // Rows 16, 49, 82, … are planted: about 3 % of rows.
    const bool planted = i % 33 == 16;
    // The loop stops at the first append that reaches 60 characters. Content is therefore at least
    // 60 characters long, and may exceed that by up to one fragment and one mark.
    while (CharCount(row.content) < 60) {
      // The word goes in only after 20 characters, so it never opens a text. The find check keeps
      // it to one insertion per row.
      if (planted && CharCount(row.content) > 20 && row.content.find(kRareWord) == std::string::npos) {
        row.content += "支持";
        row.content += kRareWord;
        row.content += kPunctuation[mark(random)];
      }
      row.content += kFragments[fragment(random)];
      row.content += kPunctuation[mark(random)];
    }
    // Rows 0, 10, 20, … carry a file line.
    if (i % 10 == 0) row.file = "[file=/home/agent/图片/商品" + std::to_string(i) + ".png]\r\n";
    rows.push_back(std::move(row));
  }
  return rows;
}

bool StartWithPhrases(PhraseStore& store, const std::filesystem::path& dir, int count,
                      const std::string& category) {
  return store.StartUp(dir) && store.ImportLibrary(MakePhrases(count, category), ImportMode::Append);
}

}  // namespace velquo::bench
