"""The windows' designs for every front end but Qt: designfile reads the
Designer files, mainicon draws the program's icon."""
