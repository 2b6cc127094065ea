#pragma once

// The printed wage list's page, in twips: A4 landscape with the content centred across it, laid out right to
// left (positions are counted from the content's left edge, the first column stands at the right).
namespace ReportLayout {

constexpr int PageWidth = 16838;
constexpr int PageHeight = 11906;
constexpr int ContentWidth = 15165;
constexpr int LeftMargin = (PageWidth - ContentWidth) / 2;
constexpr int TopMargin = 567;
constexpr int BodyHeight = PageHeight - 2 * TopMargin;

constexpr int PageHeaderHeight = 3705;
constexpr int DetailHeight = 570;
constexpr int ReportFooterHeight = 3540;

} // namespace ReportLayout
