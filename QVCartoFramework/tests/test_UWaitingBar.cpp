/*
 * Checks the waiting bar's fixed layout, its hide and show behaviour and how it limits progress
 * values to the range.
 */
#include "UWaitingBar.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using qvcarto::TWaitingBar;

TEST(TWaitingBar, LayoutAndProgress) {
    QWidget container;
    container.resize(800, 600);
    auto* bar = new TWaitingBar(&container);
    bar->initWaitingBar();
    container.show();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->size(), QSize(500, 36));
    EXPECT_EQ(bar->progressBar()->geometry(), QRect(200, 10, 280, 17));
    EXPECT_EQ(bar->msgLabel()->geometry(), QRect(10, 10, 170, 13));
    EXPECT_EQ(bar->msgLabel()->text(), "Chargement des emplacements...");

    bar->setMinMax(1, 10);
    bar->show();
    EXPECT_TRUE(bar->isVisible());
    bar->setMinMax(1, 10); // hides it again
    EXPECT_FALSE(bar->isVisible());

    bar->show();
    bar->setIncrement(4);
    EXPECT_EQ(bar->progressBar()->value(), 4);
    // The argument is the new position, not a step: 50 is cut to the maximum 10, and -3 then gives
    // the minimum 1.
    bar->setIncrement(50);
    EXPECT_EQ(bar->progressBar()->value(), 10);
    bar->setIncrement(-3);
    EXPECT_EQ(bar->progressBar()->value(), 1);
    bar->setMessage("Chargement des zones...");
    EXPECT_EQ(bar->msgLabel()->text(), "Chargement des zones...");

    // The panel paints white behind its children.
    const QImage picture = bar->grab().toImage();
    // This pixel lies right of the progress bar, which ends at 480, so the bare panel shows.
    EXPECT_EQ(picture.pixelColor(495, 2), QColor(Qt::white));
}
