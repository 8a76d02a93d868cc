#pragma once
// The popular-servers list of the e-mail settings' host box: a heading, the popular
// entries, a separator and the full list. Each entry reads "name [host]"; the hosts of
// the webmail providers that sign in with OAuth2 come from the provider table, so a
// test pointing them elsewhere sees its own hosts here. Main thread.
#include <cstddef>

constexpr char kEmailServerHeading[] = "--人気商品--";

// The entry texts in order, the separator as nullptr; count gets the number of rows.
// Valid until the provider table changes.
void EmailServerListTexts(const char* (&rows)[64], size_t& count);
