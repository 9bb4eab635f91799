/*
 * Builds the starter categories and phrases that a new database is filled with. Each batch is
 * stored as a pair of separator-joined constants, which AppendBatch splits and pairs up.
 * SeedPhrases gives the first batch category 1 and the second category 2. These ids must follow
 * the order of SeedCategoryTitles.
 */
#include "store/seed_content.h"

#include "common/text.h"

namespace velquo {
namespace {

// Each batch is kept as two constant texts: titles separated by "\r\n", contents by "&&\r\n"
// (a content may itself hold line breaks).
constexpr std::string_view kExampleTitles =
    "欢迎语\r\n"
    "议价\r\n"
    "修改价格后\r\n"
    "快递 物流\r\n"
    "售后问题\r\n"
    "评价质量差\r\n"
    "评价快递物流问题\r\n"
    "评价服务差\r\n"
    "催付";
// Nine contents, one for each title above and in the same order; the fourth holds internal line
// breaks, which the "&&\r\n" separator leaves inside it.
constexpr std::string_view kExampleContents =
    "您好!很高兴为您服务，有什么为你可以为您效劳的。&&\r\n"
    "亲，您好，我最大的折扣权利是就是XXX元以上打9折，谢谢您的理解。&&\r\n"
    "亲，已经为您修好价格了，一共是xxx元，您方便时付款就行，感谢您购买我们的产品。&&\r\n"
    "江浙沪一般1-2天，如快递公司不耽误，发货的第二天就可以收到。\r\n江浙沪以外的一般3-5天，偏远地区一般5-7天。默认 顺丰快递。&&\r\n"
    "亲，请您放心，我们公司会给您一个满意的解决方式，但您需要配合的是：\r\n1、发送破坏的商品图案照片给我们：\r\n2、您认为瑕疵不可以接受，根据您的照片情况，您可以选择退货或者是给您补发，这个事情给你麻烦了，请接受我的歉意。&&\r\n"
    "亲，这款XXX是经典热销款，一直深受广大用户的喜爱，我们的品控一直非常严格，绝无假货一说，请您放心用，若您有任何疑问，都可联系我们的客服，定会给您满意答复!&&\r\n"
    "亲，很抱歉，快递糟糕的服务没能让您满意，我们的客服mm一直在为您跟进物流信息的呢，您下次过来可以联系我们的客服，为您选择当地服务更好的快递，祝您生活愉快!&&\r\n"
    "亲，我们坚信所有的误解皆源于沟通不畅，我们一直拿诚意对待每位顾客，若您在购物途中遇到任何疑问、有任何意见，都可反馈给我们，我们定会给您妥善处理，给您一个满意的答复!&&\r\n"
    "亲亲，现在是我们店铺的销售旺季，购买的人比较多，避免库存不足给您带来的不便，麻烦您拍下我们尽快的为您安排发货。";
constexpr std::string_view kHelpTitles =
    "软件有什么用？\r\n"
    "怎么自动发送\r\n"
    "怎么新增分类\r\n"
    "怎么新增短语\r\n"
    "怎么发图片文件\r\n"
    "后置操作什么意思\r\n"
    "划词匹配是什么\r\n"
    "数据导入导出";
// Eight contents, paired in order with the eight help titles.
constexpr std::string_view kHelpContents =
    "适合经常聊客户谈业务的人员，预先整理好相应的话术，用的时候拖拽一下就行了。对于要经常回复的内容，再也不用重复打字输入了。&&\r\n"
    "鼠标放在短语卡片上，鼠标为拖拽光标时，按下鼠标左键拖动到输入框位置，松开即可完成。再配合后置操作的快捷键即可。&&\r\n"
    "在分类栏区域点右键即可添加分类。&&\r\n"
    "在短语区域点右键即可新增快捷短语。&&\r\n"
    "在新增或修改短语时，点插入表情或文件，保存后按正常操作即可。&&\r\n"
    "拖拽完成后，根据应用名再执行一个已设定的快捷键，以微信为例，设置快捷键为回车键，即可自动发送信息。&&\r\n"
    "快速按2次CapsLock键（大小写切换键），只要用鼠标选中关键词，就能匹配出相应的话术短语。&&\r\n"
    "点右上角三条杠，进入应用设置，数据管理，可导入导出表格数据，方便编辑话术。";

void AppendBatch(std::vector<SeedPhrase>& out, std::string_view titles,
                 std::string_view contents, int classId) {
  std::vector<std::string> titleList = Split(titles, "\r\n");
  std::vector<std::string> contentList = Split(contents, "&&\r\n");
  // Pairs the i-th title with the i-th content and stops at the shorter list, so an extra title or
  // content is dropped rather than paired with nothing.
  for (std::size_t i = 0; i < titleList.size() && i < contentList.size(); ++i) {
    out.push_back({std::move(titleList[i]), std::move(contentList[i]), classId});
  }
}

}  // namespace

std::vector<std::string> SeedCategoryTitles() { return {"话术示例", "使用教程"}; }

std::vector<SeedPhrase> SeedPhrases() {
  std::vector<SeedPhrase> phrases;
  // 1 and 2 are the ids the two seed categories get when inserted in the order SeedCategoryTitles
  // returns; reordering that list means changing these too.
  AppendBatch(phrases, kExampleTitles, kExampleContents, 1);
  AppendBatch(phrases, kHelpTitles, kHelpContents, 2);
  return phrases;
}

}  // namespace velquo
