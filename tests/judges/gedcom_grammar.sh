#!/usr/bin/env bash
# The GEDCOM 5.5.1 grammar of Gedcom.pm finds nothing to warn about in the sample's export nor
# in that of a database with every kind of record, name, date, status word, place, note and
# damaged link (written with another place form, a selection and a file name that is no UTF-8
# too), and every link between individuals and families has its counterpart. Arguments: the
# program, the sample directory, pafbuild.
set -euo pipefail
merlix=$1 sample=$2 pafbuild=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/merlix-gedcom.XXXXXX")
trap 'rm -rf "$work"' EXIT
perl -MGedcom -e 1 2>"$work/perl.log" || { echo "Gedcom.pm is not installed (libgedcom-perl)"; exit 1; }

cat >"$work/every.txt" <<'DESC'
person 1
  name John Henry "Q@R" /Smith/ Jr.
  sex M
  id " A@1 "
  birth 12 JAN 1890 @ Springfield, Sangamon, Illinois, USA
  christening ABT MAY 1890 @ , Sangamon
  death AFT 1950 @ , , , USA
  burial 12 FEB 1750/51
  note "First line with \x01 a smiley, caf\x82 and @ sign"
  note ""
  note "A long line: lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse."
person 2
  name /Jones/
  birth STILLBORN
  death "hex 00 00 B2 00"
  burial "hex 76 20 32 00"
person 3
  name Mary
  sex " "
  birth "hex 76 20 7E 00"
  death "hex 76 20 B2 05"
  burial "hex 00 0C 82 00"
person 4
  sex D
person 5
  name "\xC9\xCD\xBB\x01" /"\x1B\x7F"/
  sex M
  birth "SEE NOTES"
person 6
  name Ann /Smith/
  set parentsMarriage 9
family 1
  husband 1
  wife 3
  children 5 2 6
  marriage "Not Married"
family 2
  husband 5
  wife 6
  set husbandNextMarriage 40
family 3
  marriage 1 JUN 1900 @ Chapel
family 4
  wife 3
  set husband 4
  set childChainHead 300
person 7
  name Hugh /Lane/ Jr/Sr
  sex M
  birth "hex 04 C5 02 00" @ , , Utah, USA
  christening "hex 00 01 B1 00" @ Harlan, Lancaster, Pennsylvania
  death INFANT @ , Lancaster
  burial CHILD
  note "abcde                                                                                                                                                                                                                  and on"
person 8
  name Ida /Lane/
  sex F
  birth 29 FEB 1699/00
  christening 1 JAN 1
  death STILLBORN
  burial "hex 00 02 83 00"
family 5
  husband 7
  wife 8
  marriage "Not Married" @ Chapel, , Utah
DESC
"$pafbuild" "$work/every.txt" "$work/every" >"$work/pafbuild.log"
"$merlix" "$sample" --gedcom "$work/sample.ged"
"$merlix" "$work/every" --gedcom "$work/every.ged" 2>"$work/every.err"
grep -q "links that name no record were left out" "$work/every.err" || { cat "$work/every.err"; exit 1; }
"$merlix" "$work/every" --gedcom "$work/"$'lane\xe9.ged' --ancestors 7 --place-form "Parish, County, Region, Country"

for file in "$work/sample.ged" "$work/every.ged" "$work/"$'lane\xe9.ged'; do
  perl -MGedcom -e '
    use strict; use warnings;
    my @warnings;
    local $SIG{__WARN__} = sub { push @warnings, @_ };
    my $ged = Gedcom->new(gedcom_file => $ARGV[0], grammar_version => "5.5.1", read_only => 1);
    push @warnings, "validate failed\n" unless $ged->validate;
    # Every link has its counterpart. A link reads as a record or as its cross-reference.
    my $id = sub { my $x = shift; $x = $x->xref if ref $x; $x =~ s/@//g; $x };
    my %links;  # "FROM TAG TO"
    for my $r ($ged->individuals, $ged->families) {
      for my $tag (qw(FAMS FAMC HUSB WIFE CHIL)) {
        $links{$id->($r) . " $tag " . $id->($_)} = 1 for $r->tag_value($tag);
      }
    }
    my %back = (FAMS => ["HUSB", "WIFE"], FAMC => ["CHIL"], HUSB => ["FAMS"], WIFE => ["FAMS"], CHIL => ["FAMC"]);
    for my $link (sort keys %links) {
      my ($from, $tag, $to) = split / /, $link;
      push @warnings, "$link is not named back\n" unless grep { $links{"$to $_ $from"} } @{$back{$tag}};
    }
    print @warnings;
    exit(@warnings ? 1 : 0);
  ' "$file" || { echo "in $file"; exit 1; }
done
echo "Gedcom.pm finds nothing to warn about and every link is reciprocal"
