/*
 * Follows a configuration through its two checks: superuserMayRead() before its bytes are read,
 * superuserMayTake() once the data directory is known. Passing the first does not settle the
 * second: kBbs's file in kBbs's directory may be read, yet is not taken for a data directory of
 * kMal's.
 */
#include "trust/configuration_trust.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

constexpr long kBbs = 65534;
constexpr long kMal = 4343;

TEST(ConfigurationTrust, WhatASuperusersRunReads) {
  const struct {
    const char* what;
    // In the order owner, writableByOthers, directoryOwner. {kMal, false, kBbs} is refused because
    // the directory's owner is neither kMal nor 0, while {0, true, 0} fails on the write bit
    // before any owner is compared.
    ConfigurationFacts facts;
    bool read;
  } cases[] = {
      {"the superuser's, in a directory of the superuser's", {0, false, 0}, true},
      {"the superuser's, in the owner's directory", {0, false, kBbs}, true},
      {"the superuser's, that its group may write", {0, true, 0}, false},
      {"the owner's, in the owner's directory (the DOS layout)", {kBbs, false, kBbs}, true},
      {"the owner's, in a directory of the superuser's", {kBbs, false, 0}, true},
      {"the owner's, that its group may write (umask 002)", {kBbs, true, kBbs}, false},
      {"a group member's, put in the owner's directory", {kMal, false, kBbs}, false},
      {"a group member's, that its group may write", {kMal, true, kMal}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(superuserMayRead(c.facts), c.read) << c.what;
}

TEST(ConfigurationTrust, WhatASuperusersRunTakesOnceItKnowsTheDataDirectory) {
  const struct {
    const char* what;
    long configuration;
    // With -1 only the superuser's configuration is taken, since an owner of 0 is accepted before
    // the data directory is looked at.
    long dataDirectory;
    bool take;
  } cases[] = {
      {"the superuser's, for a directory of the owner's", 0, kBbs, true},
      {"the superuser's, for a directory that could not be opened", 0, -1, true},
      {"the owner's, for the owner's directory", kBbs, kBbs, true},
      {"the owner's, for a directory of the superuser's", kBbs, 0, false},
      {"the owner's, for another user's directory", kBbs, kMal, false},
      {"the owner's, for a directory that could not be opened", kBbs, -1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(superuserMayTake(c.configuration, c.dataDirectory), c.take) << c.what;
  }
}

}  // namespace
}  // namespace kvscorer
