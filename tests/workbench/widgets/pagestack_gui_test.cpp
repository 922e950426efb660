// The page stack of the main window and the wizards: a page that needs more room than its
// window has scrolls inside it, the window keeps its size, and a page left no longer counts.
#include "widgets/pagestack.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(PageStack, APageThatNeedsMoreRoomScrollsInsideTheWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *stack = new PageStack(&window);
    layout->addWidget(stack->area());
    auto *small = new QWidget;
    small->setMinimumSize(100, 100);
    // A page whose inputs grow while it is shown, as a type's inputs do.
    auto *growing = new QWidget;
    auto *rows = new QVBoxLayout(growing);
    auto *more = new QWidget;
    more->setMinimumHeight(40);
    rows->addWidget(more);
    stack->addWidget(small);
    stack->addWidget(growing);
    window.resize(400, 300);
    window.show();
    QApplication::processEvents();
    const QSize size = window.size();
    QScrollBar *bar = stack->area()->verticalScrollBar();

    stack->setCurrentWidget(growing);
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);
    more->setMinimumHeight(900);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), size);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_GE(stack->height(), 900);

    // Back on the small page: no scrolling, the page fills the room.
    stack->setCurrentWidget(small);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), size);
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(stack->size(), stack->area()->viewport()->size());
}

} // namespace
