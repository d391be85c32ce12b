/*
 * Checks the wait box: one shared instance, a frameless window kept on top, shown centred on the
 * primary screen while an AguardeScope lives and hidden again once it ends, and painted with
 * visible content.
 */
#include "Aguarde.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

namespace orvia {
namespace {

TEST(Aguarde, ShowsCentredOnTopWithoutFrameAndHidesWithItsScope) {
    TfrmAguarde &box = TfrmAguarde::Instance();
    EXPECT_EQ(&box, &TfrmAguarde::Instance());
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    {
        AguardeScope wait;
        EXPECT_TRUE(box.isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A Manhattan distance of up to 2 pixels allows for rounding when the box or the screen
        // has an odd size.
        EXPECT_LE((box.geometry().center() - screen.center()).manhattanLength(), 2);
        // Painted: the dark box with its light border and text, not an empty window.
        const QImage picture = box.grab().toImage();
        // Row 1 falls on the border and row 20 inside the box, so equal pixels would mean nothing
        // was painted.
        EXPECT_NE(picture.pixel(picture.width() / 2, 1), picture.pixel(picture.width() / 2, 20));
        int light = 0;
        for (int x = 80; x < picture.width() - 10; ++x)
            if (qGray(picture.pixel(x, picture.height() / 2)) > 200) ++light;
        EXPECT_GT(light, 5) << "no text drawn";
    }
    // Leaving the scope that held the AguardeScope is what hides the box.
    EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace orvia
