#pragma once

// The real window as the application creates it (createForm), shown and active: for the offscreen
// tests that drive it with keys and the mouse.
#include "app/shell/application.h"
#include "app/window/form32.h"
#include "app/window/form_loader.h"

#include "carried_texts.h"
#include "real_definition.h"

#include <QApplication>
#include <QtTest>
#include <memory>

// Built from the definition text the programs carry, connected to `application`, shown and made
// active; a window that does not become active fails the test that asks isActiveWindow().
inline std::unique_ptr<app::TForm32> ShownWindow(app::TApplication& application)
{
    auto form = std::make_unique<app::TForm32>(
        app::loadForm(CarriedTextsOf({{"TFORM32", RealDefinitionText()}}), app::resourceFiles()));
    application.connectForm(*form);
    form->show();
    // On a display with no window manager the window system may never call it active; Qt's
    // word is what the keys follow.
    (void)QTest::qWaitForWindowExposed(form.get());
    QApplication::setActiveWindow(form.get());
    if (!form->isActiveWindow())
        (void)QTest::qWaitForWindowActive(form.get());
    return form;
}
