/*
 * Holds the expected content of one whole menu, so that a test can compare its labels, their order
 * and their number in a single step.
 */
#pragma once

// The rows the Project menu shows, as labels ("-" for a separator), in order.
#include <QStringList>

// A tab parts a label from its shortcut text, so "Save\tCtrl+S" is one row. Separators take an
// entry of their own, which keeps list positions equal to row positions: the first one is at index
// 5, between "Save as..." and "Export".
inline const QStringList kProjectRows = {"New...",
                                         "Open...",
                                         "Reopen",
                                         "Save\tCtrl+S",
                                         "Save as...",
                                         "-",
                                         "Export",
                                         "Teamwork",
                                         "-",
                                         "Maintenance",
                                         "-",
                                         "Project Properties...",
                                         "Notes...\tF3",
                                         "Report Manager...",
                                         "Command Log...",
                                         "-",
                                         "AI Setup",
                                         "Program Setup...",
                                         "Printer Setup...",
                                         "Menu Level",
                                         "Language",
                                         "-",
                                         "Exit"};
