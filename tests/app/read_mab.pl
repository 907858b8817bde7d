#!/usr/bin/perl
# Reads a MAB2 diskette file (CR LF lines, code page 850) with an
# independent MAB2 reader and prints what it makes of it: for every record
# the lines it refuses ("REFUSED " + the line), then its header ("LDR " +
# the header behind "### "), then every field it accepts as tag, indicator
# and content.
use strict;
use warnings;
use Catmandu::Importer::MAB2;

my $file = shift or die "usage: read_mab.pl FILE\n";
binmode STDOUT, ':encoding(cp850)';

local $SIG{__WARN__} = sub {
    my ($message) = @_;
    if ( $message =~ /^faulty field(?: structure)?: "(.*)" at /s ) {
        print "REFUSED $1\n";
    }
    else {
        print "WARNING $message";
    }
};

my $importer = Catmandu::Importer::MAB2->new(
    file     => $file,
    type     => 'Disk',
    encoding => ':encoding(cp850):crlf',
);
$importer->each(
    sub {
        my ($record) = @_;
        for my $field ( @{ $record->{record} } ) {
            my ( $tag, $ind, @subfields ) = @{$field};
            if ( $tag eq 'LDR' ) {
                print "LDR $subfields[1]\n";
            }
            elsif ( @subfields == 2 && $subfields[0] eq '_' ) {
                print "$tag$ind$subfields[1]\n";
            }
            else {
                print "$tag$ind SUBFIELDS ", join( '|', @subfields ), "\n";
            }
        }
    }
);
