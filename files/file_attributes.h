#pragma once
#include <sys/stat.h>

namespace files {

// How much of an old file's owner a new file that replaces it must take.
enum class OwnerTaken {
  // Owner and group, or the replacement fails: a save must not hand a user's
  // file to another owner.
  Exactly,
  // As far as this user may set them (where the owner cannot be given, the
  // group where the user is in it): a program replacing the output it wrote.
  AsFarAsAllowed,
};

// Gives the new file `to` the owner and group `old` (the old file's status)
// names, as `taken` says. False when Exactly and the new file does not have
// them. A change of owner clears set-id bits and file capabilities, so this
// comes before the rest.
bool TakeOwner(const struct stat& old, int to, OwnerTaken taken);

// Gives the new file `to`, which has its owner already (TakeOwner), what the
// old file `from` of status `old` has, in an order that keeps each step from
// undoing the one before: the mode (which rewrites an ACL's mask), then every extended
// attribute, the access ACL among them. An attribute this user may not set
// (EPERM, EACCES, ENOTSUP: security.* or trusted.* for a user that is not
// root) is skipped; the access ACL is not, since without it the mode's group
// bits, which hold the ACL's mask, would become the group's own rights. An ACL
// the new file took from its folder's default ACL is removed when the old file
// has none. False when an attribute cannot be read or a required one set.
bool CopyAttributes(int from, const struct stat& old, int to);

// Whether a new file made by this user could carry everything the open file
// `from` has, exactly: root can give it all; any other user only where the
// file is the user's own, its group is one the user is in (primary or
// supplementary), and it has no security.* attribute (which only root may
// set; a user who is not root cannot even see trusted.* ones).
bool NewFileCouldCarry(int from);

}  // namespace files
