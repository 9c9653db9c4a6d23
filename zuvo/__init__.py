"""zuvo: virtual instruments for signal analysis with Tk and Qt."""
