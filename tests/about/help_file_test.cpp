// The user's guide as the build places it beside the executable.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Reads the guide through QTextDocument, gathers every anchor name and link target, and only then
// compares them, since a link may point to a topic further down.
TEST(HelpFile, SitsBesideTheProgramAndEveryLinkFindsItsAnchor)
{
    QFile file(QStringLiteral(TANDREL_HELP_PATH));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << TANDREL_HELP_PATH;
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(file.readAll()));
    EXPECT_EQ(doc.metaInformation(QTextDocument::DocumentTitle), "Tandrel Help");

    QSet<QString> anchors;
    QSet<QString> links;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Anchors and links are character formats in Qt's rich text, so they are found fragment by
        // fragment within each block.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames())
                anchors.insert(name);
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                links.insert(format.anchorHref());
        }
    }
    EXPECT_TRUE(anchors.contains("contents"));
    // Without a minimum, a guide whose links were all lost would pass the loop below unchecked.
    EXPECT_GE(links.size(), 10);
    for (const QString& link : links) {
        // Only links within the guide are allowed. Dropping the first character turns "#contents"
        // into the anchor name "contents".
        ASSERT_TRUE(link.startsWith('#')) << link.toStdString();
        EXPECT_TRUE(anchors.contains(link.mid(1))) << link.toStdString();
    }
    // Texts the guide quotes from the program, as the user sees them.
    const QString text = doc.toPlainText();
    for (const char* quoted :
         {"Save version list", "Load version list and compare", "Next difference down", "Next difference up",
          "About (help)", "Abort scan", "Processed all files", "Scanning aborted", "No differences",
          "tandrel.INI", "tandrel-cli version PATH..."})
        EXPECT_TRUE(text.contains(quoted)) << quoted;
}

} // namespace
