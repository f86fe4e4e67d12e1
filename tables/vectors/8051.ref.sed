# tmk syntax -> as31 syntax: '$' is the location counter ('*' in as31), character constants are
# written in double quotes here and in single quotes there.
s/\$/*/g
s/"\(.\)"/'\1'/g
