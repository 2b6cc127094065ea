#pragma once

#include "core/InputBehaviour.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QVector>

#include <functional>

class RecordForm;

// What a toolbar position does; the frame dispatches a click or a key by it, never by the position's number.
enum class Role { None, New, Edit, Delete, Save, Cancel, View, Print, Search, Exit, Own };

// One position of a record window's toolbar, addressed by its index from 1 as every window's code does.
struct ToolbarButton
{
    int index = 0;
    Role role = Role::None;
    QString caption;
    QString tooltip;
    QKeySequence key;
    bool shown = true;
    bool separator = false;
    bool needsRow = false; // in the browse state on only while there is a row to act on
    QStyle::StandardPixmap picture = QStyle::SP_CustomBase; // SP_CustomBase: no picture
};

// One position, as the standard toolbar and the windows with buttons of their own make them.
ToolbarButton ToolbarEntry(int index, Role role, const QString& caption, const QString& tooltip, QKeySequence key = {},
                           QStyle::StandardPixmap picture = QStyle::SP_CustomBase);
ToolbarButton ToolbarSeparator(int index, bool shown = true);

// The 16 positions every record window shares; `shown` lists the visible ones.
QVector<ToolbarButton> StandardToolbar(std::initializer_list<int> shown);

struct GridColumn
{
    int widthTwips = -1; // -1 keeps the grid's default width, 0 hides the column
    QString header;      // empty keeps the column's own name
};

// The code table a lookup box reads.
struct LookupTable
{
    QString table;
    QString code;
    QString desc;
    QString virtualDesc; // an extra column the box keeps, such as a hidden key
    int showValue = 2;   // 2: the box shows the code, 1: the description
    int maxLength = 0;
    int codeLen = 800; // widths of the list's columns, in twips
    int descLen = 3800;
    int virtualDescLen = 0;
    bool describe = true; // a label beside the box shows the description found
    int zeroFill = 0;     // typed digits are zero-filled to this width, and a number that finds nothing is said
};

// One input of a record window: a text box, a lookup box, a pair of check boxes of which one is checked, or a
// text box that a rule fills from other boxes. `index` names it in the window's arrays; one index space serves
// all kinds.
struct InputDeclaration
{
    enum class Kind { Text, Lookup, CheckPair, Computed };

    Kind kind = Kind::Text;
    int index = -1;
    QString label;   // empty: the input stands beside the one before it in the same place
    int column = -1; // the loaded row's column it shows and is compared with; -1 for none
    int maxLength = 0;
    int widthTwips = 0; // 0: the layout's width
    InputRule rule;
    bool key = false; // locked while a stored record is edited
    QString hint;     // tool tip
    QString unit;     // a text shown beside the input
    int group = 0;
    int row = -1; // -1: the row after the input declared before it
    int slot = 0;
    bool span = false;    // the input runs to the end of its row
    bool fitted = false;  // a box of any characters as wide as its length of them; a box of digits always is
    bool numbers = false; // a box that takes any key but holds numbers: as wide as its length of digits
    LookupTable lookup;
    QString first; // a pair's two captions; the first stands for the stored "1"
    QString second;
    std::function<QString(const RecordForm&)> compute;
    QVector<int> sources; // the boxes a computed box follows

    InputDeclaration& at(int inGroup, int inRow, int inSlot = 0)
    {
        group = inGroup;
        row = inRow;
        slot = inSlot;
        return *this;
    }
    InputDeclaration& wholeRow()
    {
        span = true;
        return *this;
    }
    InputDeclaration& fitToLength()
    {
        fitted = true;
        return *this;
    }
    InputDeclaration& holdsNumbers()
    {
        numbers = true;
        return *this;
    }
    InputDeclaration& wide(int twips)
    {
        widthTwips = twips;
        return *this;
    }
    InputDeclaration& keys(KeyFilter filter, int padTo = 0)
    {
        rule = {filter, padTo};
        return *this;
    }
    InputDeclaration& locked()
    {
        key = true;
        return *this;
    }
    InputDeclaration& tip(const QString& text)
    {
        hint = text;
        return *this;
    }
    InputDeclaration& beside(const QString& text)
    {
        unit = text;
        return *this;
    }
};

InputDeclaration TextBox(int index, const QString& label, int column, int maxLength);
InputDeclaration LookupBox(int index, const QString& label, int column, const LookupTable& table);
InputDeclaration CheckPair(int index, const QString& title, int column, const QString& first, const QString& second);
InputDeclaration ComputedBox(int index, const QString& label, int column, int maxLength, QVector<int> sources,
                             std::function<QString(const RecordForm&)> compute);

// A value shown below the grid; the window fills it (showExtras). A caption stands before it where one is given.
struct DetailValue
{
    QString name;    // the label's object name
    QString caption; // empty: the value stands alone
    int row = 0;
    int column = 0; // the caption's column; the value stands in the next one, or in this one without a caption
    int span = 1;   // the columns the value covers
};

// The frame of shown values below the grid, on a grid of columns.
struct DetailArea
{
    QVector<DetailValue> values;
    bool boxed = false;                   // each value in a box and centred; else a sunken panel
    QVector<std::pair<int, int>> stretch; // (column, factor)
};

// A panel of the status line at the window's foot. Each starts hidden: the window fills and shows what applies.
struct StatusPanel
{
    QString name;      // the label's object name
    QString text;      // what it shows until the window says otherwise
    bool kept = false; // stands at the line's far end, apart from the others
};

// What a record window declares; the frame does the rest.
struct FormDeclaration
{
    QString name; // the window's name: it keys the window's own settings
    QString caption;
    int widthTwips = 0;
    int heightTwips = 0;
    QVector<ToolbarButton> toolbar;
    bool compactToolbar = false; // a narrow window keeps every button in sight
    QString gridQuery;           // the grid's rows; empty for an editor of one row without a grid
    QString rowQuery;            // the editor's one row, when there is no grid
    QVector<GridColumn> columns;
    int narrowColumn = -1; // this column gets narrowWidthTwips once the grid has narrowFromRows rows
    int narrowWidthTwips = 0;
    int narrowFromRows = 0;
    int sortColumn = 0;
    bool gridInSight = false;    // the window widens until its grid shows every column whole
    int searchSelectionEnd = -1; // the last column a search's match selects; -1: the grid's last
    // The grid column that keys a row: every reload (activation, sort, save) keeps the current row by it, and a
    // save reads its row again alone by it.
    int keyColumn = -1;
    // Selects the key's row in its table, the key bound: a save of a changed row first locks it with this and
    // refuses when the row is no longer the one the inputs were loaded from. Empty: no such check.
    QString lockQuery;
    int renumberedColumn = -1;                       // a delete numbers the other rows again: this column is read again
    DetailArea detail;                               // shown below the grid; none without values
    QVector<StatusPanel> status;                     // the status line below the inputs; none without panels
    QStringList groups;                              // titled frames of inputs, top to bottom; none: one untitled frame
    QVector<InputDeclaration> inputs;                // in the order the clerk meets them
    QString firstMode = QStringLiteral("E");         // the mode after the load
    QString duplicateCheckIn = QStringLiteral("NI"); // the modes whose save looks for a stored duplicate
    bool emptyTableDisables = false; // an empty table turns off every position from 2 to lastDisableIndex
    int lastDisableIndex = 16;
    bool reloadOnActivation = false; // rows changed in other windows show as soon as this one is active again
    bool noLeavesSaveOn = false;     // No to the save question closes without turning Save off
    QString newNotice;
    QString deleteQuestion;
};
