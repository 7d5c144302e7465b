#include "output/bulletin_writer.h"

#include <algorithm>

#include "common/banner.h"
#include "common/pass_state.h"
#include "common/version.h"
#include "output/write_failures.h"
#include "platform/file_path.h"
#include "text/shown_text.h"
#include "text/text_format.h"
#include "trust/state_file_trust.h"

namespace kvscorer {

BulletinPaths bulletinPaths(const BulletinLayout& layout, const std::string& dataDirectory) {
  return {filePath(dataDirectory, layout.ansiFileName),
          filePath(dataDirectory, layout.plainFileName)};
}

// The most bytes of a plain form but its rows: the banner, the title with a league id of four
// characters, the headings, the footer and the legend, each number at its widest, some 700
// bytes in all.
constexpr std::uint64_t kMostPlainFrameBytes = 1024;

std::uint64_t mostPlainFormBytes(const BulletinLayout& layout) {
  return kMostPlainFrameBytes + std::uint64_t{kTableCapacity} * layout.mostPlainRowBytes;
}

Status checkRankingBulletin(FileReplacer& replacer, const Directory& directory,
                            const BulletinLayout& layout) {
  for (const char* name : {layout.ansiFileName, layout.plainFileName}) {
    if (ReplacementCheck check = checkReplacement(replacer, directory, name);
        check.error.failed()) {
      return cannotOpenForWriting(shownPath(directory, name), check.error, check.directory);
    }
  }
  return Status();
}

namespace {

// The attributes whose read rights the state file takes: the plain form's, that it kept of
// the one that it replaced. A new plain form in the data directory has what the directory
// gives every new file, as the state file beside it has; of a new one elsewhere, behind a
// link, nothing is known, and the state file is its owner's alone.
KeptAttributes readRightsForTheStateFile(const Directory& directory, const BulletinLayout& layout,
                                         const ReplacementFile& plain) {
  const KeptAttributes& kept = plain.target().kept;
  if (kept.previous || plain.target().path == shownPath(directory, layout.plainFileName)) {
    return kept;
  }
  KeptAttributes alone;
  alone.mode = 0600;
  return alone;
}

// The pass's state file, written under the pair's lock once the plain form is in place. It
// follows no link: a link in its place is replaced, not followed.
class StateFile {
 public:
  StateFile(FileReplacer& replacer, Process& process, const Directory& directory,
            const BulletinLayout& layout)
      : replacer_(replacer),
        process_(process),
        file_(replacer, process),
        directory_(directory),
        layout_(layout) {
    directory_.links = LinkRule::kNone;
  }

  // Writes the state that `state` and the plain form of `bulletin` give over the state file
  // that stands, where that grants no one more than a replacement would
  // (trust/state_file_trust.h); otherwise to a temporary file, which it renames into place.
  // Where the plain form that served as the previous standings could not be kept, removes
  // the state file that stands, which would be stale.
  void keep(const StateToKeep& state, const BulletinPair& bulletin) {
    if (!state.previous) {
      removeTheStale();
      return;
    }
    const Digest& written = bulletin.plainDigest();
    const StateFileLines lines = stateFileLines(
        {layout_.plainFileName, state.bulletins, written.size(), written.value(), *state.previous});
    const KeptAttributes rights = readRightsForTheStateFile(directory_, layout_, bulletin.plain());
    if (rewrittenInPlace({lines.head, *state.previous, lines.tail}, rights)) return;
    if (!file_.create(directory_, layout_.stateFileName)) return;
    file_.write(lines.head);
    file_.write(*state.previous);
    file_.write(lines.tail);
    if (file_.finishUnsynced(rights)) file_.commit();
  }

  // The warning of a state file that could not be replaced, if any.
  void warn(std::vector<std::string>* warnings) const {
    if (!file_.error().failed()) return;
    warnings->push_back(formatText(
        "Warning: cannot keep %s: %s; a rerun over the same bulletins will take this run's "
        "ranks as the previous ones.\n",
        shownOnConsole(shownPath(directory_, layout_.stateFileName)).c_str(),
        file_.error().reason().c_str()));
  }

 private:
  bool rewrittenInPlace(const std::vector<std::string_view>& pieces, const KeptAttributes& rights) {
    ReplacementTarget target;
    bool written = false;
    if (!replacer_.findTarget(directory_, layout_.stateFileName, &target).failed()) {
      const KeptAttributes& kept = target.kept;
      const StandingStateFile standing{kept.previous,
                                       kept.owner,
                                       process_.actingUser(),
                                       kept.names,
                                       !kept.accessControl.empty(),
                                       !kept.extended.empty(),
                                       kept.group,
                                       kept.mode};
      // The rights that giveReadRightsOf gives a new state file.
      const StateFileRights wanted{rights.group, readRightsModeOf(rights),
                                   !rights.accessControl.empty()};
      written =
          stateFileMayBeRewritten(standing, wanted) && !replacer_.rewrite(target, pieces).failed();
    }
    replacer_.release(target);
    return written;
  }

  void removeTheStale() {
    ReplacementTarget target;
    if (!replacer_.findTarget(directory_, layout_.stateFileName, &target).failed() &&
        target.kept.previous) {
      replacer_.remove(target, target.name);
    }
    replacer_.release(target);
  }

  FileReplacer& replacer_;
  Process& process_;
  ReplacementFile file_;
  Directory directory_;
  const BulletinLayout& layout_;
};

// What the sysop should know of a form with other hard links: they keep the previous
// bulletin, since the new one went in under the name alone.
void warnOfHardLinks(const std::string& path, const ReplacementFile& form,
                     std::vector<std::string>* warnings) {
  const KeptAttributes& kept = form.target().kept;
  if (!kept.previous || kept.names < 2) return;
  const unsigned long others = kept.names - 1;
  warnings->push_back(
      others == 1
          ? formatText("Warning: %s has 1 other name (a hard link); it keeps the previous "
                       "bulletin.\n",
                       shownOnConsole(path).c_str())
          : formatText("Warning: %s has %lu other names (hard links); they keep the previous "
                       "bulletin.\n",
                       shownOnConsole(path).c_str(), others));
}

}  // namespace

Status writeRankingBulletin(FileReplacer& replacer, Process& process, Clock& clock,
                            LockWait& lockWait, const Directory& directory,
                            const RankingBulletin& content, const StateToKeep* state,
                            std::vector<std::string>* warnings, DateTime* footer,
                            BulletinBytes* copies) {
  const BulletinLayout& layout = content.layout;
  const BulletinPaths paths = bulletinPaths(layout, directory.path);
  BulletinPair bulletin(replacer, process);
  auto cannotCreate = [](const std::string& path, const ReplacementFile& form) {
    return cannotOpenForWriting(path, form.error(), form.failedDirectory());
  };
  if (!bulletin.ansi().create(directory, layout.ansiFileName)) {
    return cannotCreate(paths.ansi, bulletin.ansi());
  }
  if (!bulletin.plain().create(directory, layout.plainFileName)) {
    return cannotCreate(paths.plain, bulletin.plain());
  }
  if (copies != nullptr) {
    bulletin.ansi().keepCopyIn(&copies->ansi);
    bulletin.plain().keepCopyIn(&copies->plain);
  }

  bulletin.write(kBannerLine, kVersionText);
  layout.writeHeadings(bulletin, content.game, shownText(content.leagueId).c_str());
  for (const Ranking::Row& row : content.ranking.rows)
    layout.writeRow(bulletin, row.entry, row.rank);

  // The date and time are read once, after the rows, so that the two forms carry the same.
  DateTime now = clock.now();
  if (footer != nullptr) *footer = now;
  // The ANSI footer has two hyphens before "total", the plain footer three: BBS displays and
  // league scripts take the bulletins with these bytes, which src/run/testdata holds.
  bulletin.write<
      "\n\e[5C\e[0mgenerated on %02d/%02d/%04d at %02d:%02d:%02d -- total possible score is %d\n",
      "\n     generated on %02d/%02d/%04d at %02d:%02d:%02d --- total possible score is %d\n">(
      now.month, now.day, now.year, now.hour, now.minute, now.second,
      static_cast<int>(content.ranking.possible));
  bulletin.write(content.game.legend, content.weights.firstCategory, content.weights.score,
                 content.weights.networth);
  bulletin.flush();

  if (!bulletin.ansi().finish()) return cannotWrite(paths.ansi, bulletin.ansi().error());
  if (!bulletin.plain().finish()) return cannotWrite(paths.plain, bulletin.plain().error());
  // The ANSI form goes into place first and the plain form, the state that the next run
  // reads, last; should the plain form fail, the previous ANSI form is put back. The state
  // file follows the plain form, under the same lock.
  StateFile stateFile(replacer, process, directory, layout);
  const PairResult pair =
      commitPair(replacer, process, bulletin.ansi(), bulletin.plain(), lockWait, [&] {
        if (state != nullptr) stateFile.keep(*state, bulletin);
      });
  switch (pair.outcome) {
    case PairOutcome::kInPlace:
      warnOfHardLinks(paths.ansi, bulletin.ansi(), warnings);
      warnOfHardLinks(paths.plain, bulletin.plain(), warnings);
      stateFile.warn(warnings);
      return Status();
    case PairOutcome::kLocked:
      return cannotLock(bulletin.ansi().target().directoryPath);
    case PairOutcome::kFirstFailed:
      return cannotWrite(paths.ansi, bulletin.ansi().error());
    case PairOutcome::kNotDurable:
      // The new pair is in place, but a power cut could still undo it.
      return cannotWrite(paths.plain, pair.durability);
    case PairOutcome::kSecondFailed:
      break;
  }
  Status failed = cannotWrite(paths.plain, bulletin.plain().error());
  if (!pair.restore.failed()) return failed;
  // The first form could not be put back as it was: the sysop must know what stands there.
  std::string message = failed.errorMessage();
  message += !pair.keptCopy.empty()
                 ? formatText("The previous %s could not be put back: %s. It is kept as %s.\n",
                              shownOnConsole(paths.ansi).c_str(), pair.restore.reason().c_str(),
                              shownOnConsole(pair.keptCopy).c_str())
                 : formatText("The new %s could not be removed: %s.\n",
                              shownOnConsole(paths.ansi).c_str(), pair.restore.reason().c_str());
  return Status::error(message);
}

}  // namespace kvscorer
