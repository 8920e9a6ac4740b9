// How a new copy of a file takes the old one's place, so that setup ended at any moment, by a kill or by a
// power cut, leaves the old file or the new one under its name, and the next run finishes what is left.
//
// A copy is written beside the file under its name with '$' in front of its extension ("TARNBY.$HL") and put
// on the disk. Only when it is whole is it renamed with '!' ("TARNBY.!HL"), and then it takes the file's
// place: in one step where the drive can; on an image, where it cannot, the old file goes first. So a '$'
// copy is never needed again, and a '!' copy is the file exactly when the file itself is missing.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace kavalon::setup {

// Where the copy of a file is written. It is the path itself for a name such as "X.$$$", which cannot be
// swapped.
std::string CopyingPathOf(std::string_view path);

// Where a file is set aside while others move along, so that it can be put back.
std::string AsidePathOf(std::string_view path);

// Gives the whole copy at CopyingPathOf(path) the file's place, and puts that on the disk. False when that
// could not be done; the file is then as it was, or its copy is left for FinishCutSwaps to put in place.
bool SwapIn(Dos& dos, std::string_view path);

// Puts on the disk the names that the path's directory holds now: until then, a power cut may take back any
// file made, renamed or deleted there.
bool SettleDirectoryOf(Dos& dos, std::string_view path);

// Writes the file through a copy that is swapped in.
bool WriteWholeFile(Dos& dos, std::string_view path, std::string_view contents);

// Finishes or undoes the swap of each named file of the directory that a setup ended in the middle of, and
// removes the copies that it left. False when one could not be removed or put in place.
bool FinishCutSwaps(Dos& dos, std::string_view directory, std::span<const std::string> names);
// Removes from a directory of setup's own what setups before this one left there under names of their own.
bool RemoveFormerLeftovers(Dos& dos, std::string_view directory);

}  // namespace kavalon::setup
