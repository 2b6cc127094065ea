/*
 * Asks one question and, on Yes, adds the list columns and defines the list views of the shared
 * database in a single transaction. The constructor settles once whether Yes can be pressed, from
 * the state of the database and the rights of its user, and places the controls by hand around the
 * note that gives the reason. A click on Yes runs Upgrade, and the window closes by itself when
 * that returns true. After a failure it stays open with Yes still enabled, so the clerk can try
 * again.
 */
#include "import/frmConv1403.h"

#include "core/AppContext.h"
#include "core/ListSchema.h"
#include "core/Transaction.h"
#include "core/Twips.h"
#include "core/clsConnection.h"
#include "core/mdlMain.h"
#include "platform/MessageService.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"frmConv1403"_s;
const QString Question = u"آيا از بروزرساني به نسخه جديد مطمئن هستيد؟"_s;
const QString Yes = u"بله"_s;
const QString No = u"خير"_s;
// Kept in visual order, as the system has it: shown in a left-to-right paragraph it reads right.
const QString BackupFirst = u".انجام شود backup توجه: قبل از بروزرساني "_s;
const QString Done1 = u"برنامه آماده استفاده مي باشد."_s;
const QString Done2 = u"بروزرساني ديتابيس با موفقيت انجام شد."_s;
const QString ErrorPrefix = u"Error: "_s;
// Why Yes is not offered; the clerk otherwise sees a grey button and no reason.
const QString AlreadyUpgraded = u"اين بانک اطلاعات قبلا بروزرساني شده است."_s;
const QString OwnerOnly = u"بانک اطلاعات سرور را فقط مدير آن با نام کاربري مالک جدول ها بروزرساني مي کند."_s;

// The button fills its background from the Button role of its palette, so the colour and the fill
// belong together: without the fill the colour is left to the style.
QPushButton* coloured(const QString& caption, const QColor& colour, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    button->setAutoDefault(true);
    return button;
}
} // namespace

frmConv1403::frmConv1403(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    const int width = Px(4680);
    const int height = Px(2880);
    setFixedSize(width, height);

    m_question = new QLabel(Question, this);
    QFont font = m_question->font();
    font.setPointSize(18);
    m_question->setFont(font);
    m_question->setWordWrap(true);
    m_question->setContentsMargins(6, 0, 6, 0);
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setAutoFillBackground(true);
    QPalette palette = m_question->palette();
    palette.setColor(QPalette::Window, QColor(0xff, 0xe0, 0xc0));
    m_question->setPalette(palette);
    m_question->setGeometry(0, 0, width, height / 3 + 20);

    // Yes is offered only where the upgrade can run: a database not yet upgraded, on the server to its owner.
    const QSqlDatabase db = GlobalConnection().cnn();
    QString unavailable;
    // The first test wins: an upgraded database gives AlreadyUpgraded even to a user who could not
    // change its schema. An empty text afterwards means that Yes may run, and the rest of the
    // constructor relies on that.
    if (ListSchema::IsDbUpdated(db))
        unavailable = AlreadyUpgraded;
    else if (!ListSchema::MayChangeSchema(db))
        unavailable = OwnerOnly;
    m_unavailable = new QLabel(unavailable, this);
    m_unavailable->setWordWrap(true);
    m_unavailable->setAlignment(Qt::AlignCenter);
    m_unavailable->setVisible(!unavailable.isEmpty());

    // bottom() is the last pixel row inside the label, one less than its top plus its height.
    const int top = m_question->geometry().bottom() + 12;
    // The buttons give up exactly the height of the note, so the backup line stays where it is
    // with or without one. With a height of 192 the buttons are 52 high and the backup line starts
    // at top + 58; a note of 30 leaves them 22, and 22 + 30 + 6 is 58 again.
    const int noteHeight = unavailable.isEmpty() ? 0 : m_unavailable->heightForWidth(width - 16);
    const int buttonHeight = height / 3 - 12 - noteHeight;
    m_yes = coloured(Yes, QColor(0x90, 0xe0, 0x90), this);
    m_no = coloured(No, QColor(0xff, 0xc0, 0xcb), this);
    // The right half in a right-to-left window: geometry is absolute, so place it by hand.
    m_no->setGeometry(8, top, width / 2 - 12, buttonHeight);
    m_yes->setGeometry(width / 2 + 4, top, width / 2 - 12, buttonHeight);

    // The left-to-right mark goes first because the full stop that opens the text has no direction
    // of its own and would otherwise follow the Persian words.
    m_backup = new QLabel(QChar(0x200E) + BackupFirst, this);
    m_backup->setLayoutDirection(Qt::LeftToRight);
    m_backup->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    palette = m_backup->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_backup->setPalette(palette);
    m_unavailable->setGeometry(8, top + buttonHeight + 4, width - 16, noteHeight);
    const int lineTop = top + buttonHeight + noteHeight + 6;
    m_backup->setGeometry(8, lineTop, width - 16, height - lineTop - 4);

    connect(m_yes, &QPushButton::clicked, this, [this] {
        if (Upgrade())
            close();
    });
    connect(m_no, &QPushButton::clicked, this, &QWidget::close);

    m_yes->setEnabled(unavailable.isEmpty());
    setTabOrder(m_yes, m_no);
}

bool frmConv1403::Upgrade()
{
    clsConnection& connection = GlobalConnection();
    {
        // A transaction step that fails is reported by the connection itself.
        Transaction transaction(connection);
        if (!transaction.began())
            return false;
        SqlOutcome outcome = ListSchema::EnsureListColumns(connection.cnn()).outcome;
        // The views are defined only once the columns are in place; a failed column step skips
        // this one and keeps its own error for the message.
        if (outcome.ok)
            outcome = ListSchema::DefineListViews(connection.cnn());
        if (!outcome.ok) {
            // Rolled back before the message, so the transaction is not held open while the box is
            // on the screen.
            transaction.rollback();
            const QString text = outcome.error.databaseText();
            Messages().plain(ErrorPrefix + (text.isEmpty() ? outcome.error.text() : text));
            return false;
        }
        if (!transaction.commit())
            return false;
    }
    // The transaction object has ended with its block. Yes is switched off here as well as by
    // closing, since a caller other than the button leaves the window open.
    m_yes->setEnabled(false);
    Messages().plain(Done1 + u"\r\n"_s + Done2);
    return true;
}
