# shellcheck shell=bash
# The Debian packages that each script needs, and how they are installed. Sourced, never run.
#
#   source scripts/packages.sh
#   install_packages build tests

# Building Tarnby, and what every other program needs as well.
compiler_packages=(g++ cmake ninja-build pkg-config ccache mold libncurses-dev)
# Ostrel's file systems.
fuse_packages=(libfuse3-dev fuse3)
# Mirrow's and setup's windows.
desktop_packages=(qt6-base-dev qt6-qpa-plugins fonts-liberation)
# Building every program and running it.
build_packages=("${compiler_packages[@]}" "${fuse_packages[@]}" "${desktop_packages[@]}")
# The tests and the benchmarks, with the tools that make and read their disk images and documents.
tests_packages=(libgtest-dev libgmock-dev mtools dosfstools nasm libgsf-bin attr tmux desktop-file-utils)
# Formatting, clang-tidy, the fuzzers, and partition tables looked at by hand.
checks_packages=(clang clang-format clang-tidy libclang-rt-14-dev git fdisk)

# The groups that building the named targets needs: the compiler and each program's own, or everything for
# any other target, and for none.
groups_for_targets() {
  local target groups=(compiler)
  (($#)) || set -- all
  for target; do
    case $target in
      tarnby | tarnby_dos | package_data | package_dos_data | demo_machine) ;;
      ostrel) groups+=(fuse) ;;
      mirrow) groups+=(desktop) ;;
      setup) groups+=(fuse desktop) ;;
      *) groups=(build) && break ;;
    esac
  done
  echo "${groups[@]}"
}

# Installs, through sudo, what the named groups lack. It never removes a package: where apt would have to,
# it names what is in the way and fails.
install_packages() {
  local group wanted=() package missing=() as_root=()
  for group in "$@"; do
    group="${group}_packages[@]"
    wanted+=("${!group}")
  done
  if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian. Install your system's counterparts of: ${wanted[*]}" >&2
    return
  fi
  for package in "${wanted[@]}"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "${#missing[@]} Debian packages are missing (${missing[*]}), and only root can install them: install" \
        "sudo (as root: apt-get install sudo && adduser ${USER:-$(id -un)} sudo, then log in again), or run this as root." >&2
      return 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" apt-get update -qq
  describe_download "${missing[@]}"
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"; then
    explain_refusal "${missing[@]}"
    return 1
  fi
}

# One line, before apt fetches anything, on how many packages it installs and how much it downloads.
describe_download() {
  local plan count size
  plan=$(apt-get install -s --no-install-recommends --no-remove "$@" 2>/dev/null) || return 0
  count=$(grep -c '^Inst ' <<<"$plan")
  # In bytes, of what is not in apt's cache already.
  size=$(apt-get install --print-uris -qq --no-install-recommends --no-remove "$@" 2>/dev/null |
    awk '{ total += $3 } END { printf "%.1f", total / 1e6 }')
  echo "Installing ${*}: $count Debian packages, a download of $size MB." >&2
}

# One line on the packages that apt would remove, and on those of the new ones that push them out.
explain_refusal() {
  local plan removed=() installed=() culprits
  plan=$(apt-get install -s --no-install-recommends "$@" 2>/dev/null) || return 0
  mapfile -t removed < <(awk '$1 == "Remv" { print $2 }' <<<"$plan")
  ((${#removed[@]})) || return 0
  mapfile -t installed < <(awk '$1 == "Inst" { print $2 }' <<<"$plan")
  # A package pushes another out by its Breaks or Conflicts field.
  culprits=$(apt-cache show --no-all-versions "${installed[@]}" 2>/dev/null | awk -v removed="${removed[*]}" '
    BEGIN { split(removed, list, " "); for (i in list) gone[list[i]] = 1 }
    /^Package:/ { package = $2 }
    /^(Breaks|Conflicts):/ {
      sub(/^[^:]*:/, ""); gsub(/\([^)]*\)|\|/, ","); n = split($0, names, ",")
      for (i = 1; i <= n; ++i) { gsub(/[ \t]|:any/, "", names[i]); if (names[i] in gone) found[package] = 1 }
    }
    END { for (package in found) printf "%s%s", (count++ ? ", " : ""), package }')
  echo "Nothing was installed: ${culprits:-these packages} cannot be installed beside ${removed[*]}." \
    "If nothing needs ${removed[*]}, remove it (sudo apt-get remove ${removed[*]}) and try again." >&2
}
