#include "export/CheckListTotals.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/NumberText.h"
#include "core/PubMessageClass.h"
#include "lists/ListStore.h"
#include "lists/ListTotals.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString MsgNoRows = u"جدول ريز کارکرد پر نشده اطلاعات را وارد کنيد "_s;
const std::array<QString, 14> Letters = {u"الف"_s, u"ب"_s, u"ج"_s, u"د"_s, u"ه"_s, u"و"_s, u"ز"_s,
                                         u"ح"_s,   u"ط"_s, u"ي"_s, u"ك"_s, u"ل"_s, u"م"_s, u"ن"_s};
constexpr int ReportIcon = 4;

struct Pair
{
    ListAmount ListHeader::*inHeader;
    double (*rows)(const ListRowSums&, bool earlier);
    QString heading, headerLabel, rowsLabel;
};

// The earlier edition spells "کارکرد" with the Persian kaf in the days pair.
const QString DaysHeading = u"جمع روزهاي كاركرد ريزليست با ليست ماهانه مغايرت دارد"_s;
const QString DaysHeader = u" جمع روزهاي كاركرد در ليست ماهانه="_s;
const QString DaysRows = u" جمع روزهاي كاركرد در ريز ليست="_s;
const QString EarlierDaysHeading = u"جمع روزهاي کارکرد ريزليست با ليست ماهانه مغايرت دارد"_s;
const QString EarlierDaysHeader = u" جمع روزهاي کارکرد در ليست ماهانه="_s;
const QString EarlierDaysRows = u" جمع روزهاي کارکرد در ريز ليست="_s;

const std::array<Pair, 9> Pairs = {{
    {&ListHeader::Mon_Bimeh, [](const ListRowSums& s, bool) { return s.count; },
     u"تعداد نفرات ريزليست با ليست ماهانه مغايرت دارد"_s, u"تعداد نفرات در ليست ماهانه="_s,
     u"تعداد نفرات در ريز ليست="_s},
    {&ListHeader::Mon_Tdd, [](const ListRowSums& s, bool) { return s.days; }, DaysHeading, DaysHeader, DaysRows},
    {&ListHeader::Mon_TRooz, [](const ListRowSums& s, bool) { return s.wage; },
     u"جمع دستمزد روزانه ريزليست با ليست ماهانه مغايرت دارد"_s, u"جمع دستمزد روزانه در ليست ماهانه="_s,
     u"جمع دستمزد روزانه در ريز ليست="_s},
    {&ListHeader::Mon_TMah, [](const ListRowSums& s, bool) { return s.totW; },
     u"جمع دستمزد ماهانه مشمول ريزليست با ليست ماهانه مغايرت دارد"_s, u"جمع دستمزد ماهانه مشمول در ليست ماهانه="_s,
     u"جمع دستمزد ماهانه مشمول در ريز ليست="_s},
    // The rows file carries each row's benefits with its non-continuing benefits added; the earlier one does not.
    {&ListHeader::Mon_TMaz, [](const ListRowSums& s, bool earlier) { return earlier ? s.rMaz : s.benefits(); },
     u"جمع مزاياي ماهانه مشمول ريزليست با ليست ماهانه مغايرت دارد"_s, u"جمع مزاياي ماهانه مشمول در ليست ماهانه="_s,
     u"جمع مزاياي ماهانه مشمول در ريز ليست="_s},
    {&ListHeader::Mon_TMash, [](const ListRowSums& s, bool) { return s.totM; },
     u"جمع دستمزد و مزاياي ماهانه ريزليست با ليست ماهانه مغايرت دارد"_s,
     u"جمع دستمزد و مزاياي ماهانه در ليست ماهانه="_s, u"جمع دستمزد و مزاياي ماهانه در ريز ليست="_s},
    {&ListHeader::Mon_TTotl, [](const ListRowSums& s, bool) { return s.totH; },
     u"جمع دستمزد و مزاياي مشمول و غيرمشمول ريزليست با ليست ماهانه مغايرت دارد"_s,
     u"جمع دستمزد و مزاياي مشمول و غيرمشمول در ليست ماهانه="_s,
     u"جمع دستمزد و مزاياي مشمول و غيرمشمول  در ريز ليست="_s},
    {&ListHeader::Mon_BimK, [](const ListRowSums& s, bool) { return s.bimK; },
     u"جمع حق بيمه سهم بيمه شده ريزليست با ليست ماهانه مغايرت دارد"_s, u"جمع حق بيمه سهم بيمه شده در ليست ماهانه="_s,
     u"جمع حق بيمه سهم بيمه شده در ريز ليست="_s},
    {&ListHeader::Mon_SPOUSE, [](const ListRowSums& s, bool) { return s.spouse; },
     u"جمع حق تاهل ريزليست با ليست ماهانه مغايرت دارد"_s, u"جمع حق تاهل در ليست ماهانه="_s,
     u"جمع حق تاهل در ريز ليست="_s},
}};

// The earlier edition's list has no marriage allowance.
constexpr int EarlierPairs = 8;

} // namespace

bool CheckListTotals(ClsRunSql& run, ListKey list)
{
    const bool earlier = !Features().disketteCheck;
    const ListRowSums sums = LoadListRowSums(run, list);
    if (!sums.ok)
        return false;
    const ListHeaderRead header = ListStore(run).header(list);
    if (header.outcome == ListHeaderRead::Outcome::Failed)
        return false;
    if (!sums.hasRows || !header.found()) {
        if (!earlier)
            Messages().plain(MsgNoRows, MessageService::Buttons::Ok, MessageService::Icon::Question);
        return false;
    }

    QString report;
    int k = 0;
    for (int i = 0; i < (earlier ? EarlierPairs : int(Pairs.size())); ++i) {
        const Pair& pair = Pairs[i];
        // The files carry whole rials and write a missing value as 0.
        const double inHeader = RoundHalfUp((header.header.*pair.inHeader).value_or(0));
        const double inRows = RoundHalfUp(pair.rows(sums, earlier));
        if (inHeader == inRows)
            continue;
        const bool days = i == 1 && earlier;
        report += Letters[k] + u'-' + (days ? EarlierDaysHeading : pair.heading) + u"\r\n"_s +
                  (days ? EarlierDaysHeader : pair.headerLabel) + PlainNumberText(inHeader) + u"\r\n"_s +
                  (days ? EarlierDaysRows : pair.rowsLabel) + PlainNumberText(inRows) + u"\r\n"_s;
        ++k;
    }
    if (!report.trimmed().isEmpty())
        GlobalMessage().FarMsgBox(report, ReportIcon);
    return k == 0;
}
