#pragma once
// How the program's own processes have a new business look under a locale that says
// nothing about money or dates.

// The program's own processes (the desktop program and the engine) have every business
// they make take its money and date look from its currency and country when the locale
// names none (as ApplyCurrencyLookWithoutLocale does), from its first options on and
// whichever way it is made: the quick start, another business, the web pages, the
// command line. Other users of the records (tools, tests) keep the locale's defaults.
void NewBusinessesLookLikeTheirCurrency(bool on);
