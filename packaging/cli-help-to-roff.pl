#!/usr/bin/perl
# Turns one subcommand's --help (CLI11's layout) into a man page subsection: the usage line,
# the description, one tagged paragraph per option, then the footer's paragraphs.
# Usage: PROGRAM SUBCOMMAND --help | cli-help-to-roff.pl SUBCOMMAND
use strict;
use warnings;

my $subcommand = shift @ARGV;

# Escapes roff's characters; option names get real minus signs, so that they can be copied.
sub text {
  my ($line) = @_;
  $line =~ s/\\/\\e/g;
  $line =~ s/^([.'])/\\&$1/;
  $line =~ s/(?<!\S)(--?[\w-]+)/(my $name = $1) =~ s{-}{\\-}g; $name/ge;
  return $line;
}

# The option's names in bold; long lists of choices may break after a comma.
sub option {
  my ($line) = @_;
  $line = text($line);
  $line =~ s/^(\S+)/\\fB$1\\fR/;
  $line =~ s/,/,\\:/g;
  return $line;
}

sub usage {
  my ($line) = @_;
  $line = text($line);
  $line =~ s/^(\S+ \S+)/\\fB$1\\fR/;
  return $line;
}

my (@description, $usage, @options, @footer);
my $part = 'description';
while (my $line = <STDIN>) {
  chomp $line;
  if ($part eq 'description') {
    if ($line =~ /^Usage: (.*)/) {
      $usage = $1;
      $part = 'options';
    } elsif ($line ne '') {
      push @description, $line;
    }
  } elsif ($line =~ /^(Options|Positionals):$/) {
    $part = 'options';
  } elsif ($line eq '') {
    $part = 'between';
  } elsif ($part eq 'options' && $line =~ /^  (\S.*?)(?: {2,}(.*))?$/) {
    push @options, [$1, defined $2 ? [$2] : []];
  } elsif ($part eq 'options' && $line =~ /^ {3,}(\S.*)$/ && @options) {
    push @{$options[-1][1]}, $1;
  } else {
    push @footer, '' if $part eq 'between' && @footer;
    $part = 'footer';
    push @footer, $line;
  }
}

print ".SS $subcommand\n";
print usage($usage), "\n.PP\n" if defined $usage;
print text($_), "\n" for @description;
for my $entry (@options) {
  my ($names, $lines) = @$entry;
  next if $names eq '-h,--help';
  print ".TP\n", option($names), "\n";
  print text($_), "\n" for @$lines;
}
my $first = 1;
for my $line (@footer) {
  if ($line eq '' || $first) {
    print ".PP\n";
    $first = 0;
  }
  print text($line), "\n" if $line ne '';
}
