// The program keeps nothing from one run to the next: the dialogs leave no file in the user's home or
// configuration folder, and still remember the name and the type within the run.
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "WindowFixture.h"

namespace trovanka::testing {
namespace {

// Every entry below `folder`, hidden ones too, with the size and time of change of each, one a line.
QString entriesBelow(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        entries.append(entry.filePath() + QLatin1Char(' ') + QString::number(entry.size()) +
                       QLatin1Char(' ') + entry.lastModified().toString(Qt::ISODateWithMs));
    }
    entries.sort();
    return entries.join(QLatin1Char('\n'));
}

QString typedName(QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return name ? name->text() : QString();
}

QString currentFileType(QFileDialog* dialog) {
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return types ? types->currentText() : QString();
}

using UserHome = WindowTest;

TEST_F(UserHome, BothDialogsConfirmedAndCancelledLeaveNoFileThere) {
    const QString home = qEnvironmentVariable("HOME");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(home.isEmpty());
    ASSERT_FALSE(config.isEmpty());
    ASSERT_TRUE(QFileInfo(home).isDir());
    ASSERT_TRUE(QFileInfo(config).isDir());
    const QString homeBefore = entriesBelow(home);
    const QString configBefore = entriesBelow(config);

    const QString map = copyData("mapa-mala.txt", QStringLiteral("prvni.txt"));
    dialogs.expect("open dialog", chooseFile(map, QStringLiteral("Textové soubory")));
    click(form->bnacist);
    dialogs.expect("open dialog, cancelled", cancelFile([](QFileDialog* dialog) {
                       EXPECT_EQ(typedName(dialog), QStringLiteral("prvni.txt"));
                       EXPECT_EQ(currentFileType(dialog), QStringLiteral("Textové soubory"));
                   }));
    click(form->bnacist);
    dialogs.expect("save dialog", chooseFile(folder.filePath(QStringLiteral("trasa.txt"))));
    click(form->btrasa);
    dialogs.expect("save dialog, cancelled", cancelFile([](QFileDialog* dialog) {
                       EXPECT_EQ(typedName(dialog), QStringLiteral("trasa.txt"));
                   }));
    click(form->btrasa);
    dialogs.verifyAllAnswered();

    EXPECT_EQ(entriesBelow(home), homeBefore);
    EXPECT_EQ(entriesBelow(config), configBefore);
}

}  // namespace
}  // namespace trovanka::testing
